#pragma once
// The season result page, opened on the start page once per login after a season ended. Closing
// it lets the login flow look for a further pending result. Its rank animation comes with the
// full page; the number it opens with is accepted and not used.

#include "game/ui/PageBase.h"

namespace game {

class UISeasonResult : public PageBase {
public:
    void Open() override;
    void Open(int para) override;
    void Close() override;
};

}  // namespace game
