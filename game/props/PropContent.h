#pragma once
// Registers the props' item classes under their "type" names (the library files name them so)
// and the templates they make: their one-shot effects, the ink's slow zone and the drag visuals.

namespace game::PropContent {

// One-shot effects: skeletal placeholders from assets/<path>.json, the skeleton on a child.
inline constexpr const char* ShenBingFuEffect = "Effects/Props/ShenBingFu";
inline constexpr const char* LianBingFuEffect = "Effects/Props/LianBingFu";
inline constexpr const char* MaoBiEffect = "Effects/Props/MaoBi";
inline constexpr const char* YuDiQianLiEffect = "Effects/Props/YuDiQianLi";
inline constexpr const char* YanTaiInkEffect = "Effects/Props/YanTai";
inline constexpr const char* LaJiTongStorageBox = "Effects/Props/LaJiTong";
// The ink's zone: a SlowZone with a trigger circle, a still body and a looping puddle.
inline constexpr const char* YanTaiSlowZone = "Effects/Props/YanTaiSlowZone";
// Screen-space pictures shown under the pointer while the prop is dragged.
inline constexpr const char* MaoBiDragVisual = "UI/Props/MaoBiDrag";
inline constexpr const char* YanTaiBrushVisual = "UI/Props/YanTaiBrush";

// Registers the item types and templates in the current world.
void Register();

}  // namespace game::PropContent
