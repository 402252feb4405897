#pragma once
// Base of every full-screen page. The page manager (UIManager) creates one instance per page class
// from its template, then shows and hides it through these four calls; a page overrides the ones
// it needs. The defaults show or hide the page's object.

#include "engine/core/Component.h"

namespace game {

class PageBase : public engine::Component {
public:
    virtual void Open();
    // `para` is ignored by default.
    virtual void Open(int para);
    virtual void Close();
    virtual void Close(int para);
};

}  // namespace game
