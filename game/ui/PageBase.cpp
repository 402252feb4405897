/*
 * Shows or hides a page through its object's active flag; the int overloads drop their argument.
 */
#include "game/ui/PageBase.h"

#include "engine/core/GameObject.h"

namespace game {

void PageBase::Open() { gameObject()->SetActive(true); }
void PageBase::Open(int) { gameObject()->SetActive(true); }
void PageBase::Close() { gameObject()->SetActive(false); }
void PageBase::Close(int) { gameObject()->SetActive(false); }

}  // namespace game
