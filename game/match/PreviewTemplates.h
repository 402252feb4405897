#pragma once
// The look of the match manager's feedback: the floating battle tip, the square on a hovered cell
// (also the possible-place overlay), the impossible-place overlay, the circle that follows a drag
// and the drag's guide line. Placeholder art drawn from shapes, sized for one-unit board cells.
// The range circle is left to the manager, which draws it as a line.

namespace game {
class GameManager;
}

namespace game::PreviewTemplates {

inline constexpr const char* BattleTip = "Match/Previews/BattleTip";
inline constexpr const char* FangKuai = "Match/Previews/FangKuai";
inline constexpr const char* CannotPlace = "Match/Previews/CannotPlace";
inline constexpr const char* YuanQuan = "Match/Previews/YuanQuan";
inline constexpr const char* DragGuideLine = "Match/Previews/DragGuideLine";

// Registers every template above in the current world.
void Register();
// Gives a manager the tip and overlay templates and its markers and guide line, made in the scene.
void ApplyTo(GameManager& manager);

}  // namespace game::PreviewTemplates
