/*
 * Types into an InputField through injected pointer, text and key events and checks what it
 * stores, shows and reports. The fixture wires a field to a label and a placeholder and records
 * its two callbacks. A press on the field starts an edit, text then arrives one frame at a time,
 * and Enter, a press elsewhere or deactivation ends it. InputState's count of fields being edited
 * is checked beside the field's own focus.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

// An overlay canvas at scale 1 on the 1080 x 1920 screen; the field is 400 x 100 at the centre.
class InputFieldTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::CreateWith<RectTransform>("Field", canvas);
        static_cast<RectTransform*>(go->transform())->SetSizeDelta({400, 100});
        go->AddComponent<Image>();
        field = go->AddComponent<InputField>();
        GameObject* label = GameObject::CreateWith<RectTransform>("Text", go);
        field->textComponent = label->AddComponent<Text>();
        // The placeholder is a plain object that the field switches on and off, so the tests look
        // at its active state.
        field->placeholder = GameObject::CreateWith<RectTransform>("Placeholder", go);
        field->onEndEdit.Add([this](const std::string& text) { ended.push_back(text); });
        field->onValueChanged.Add([this](const std::string&) { ++changes; });
        StepFrames(1);
    }
    void Click(Vector2 screen) {
        Input::InjectPointerDown(screen);
        Input::InjectPointerUp(screen);
        StepFrames(1);
    }
    // All of `text` arrives in one frame, which makes it a single change however many characters
    // it holds.
    void Type(const std::string& text) {
        Input::InjectText(text);
        StepFrames(1);
    }
    void Key(KeyCode key) {
        Input::InjectKeyDown(key);
        Input::InjectKeyUp(key);
        StepFrames(1);
    }

    InputField* field = nullptr;
    std::vector<std::string> ended;
    int changes = 0;
};

TEST_F(InputFieldTest, TypedTextGoesInOnlyWhileEditing) {
    Type("lost");
    EXPECT_EQ(field->text(), "") << "nothing is taken before a press on the field";
    EXPECT_TRUE(field->placeholder->activeSelf());
    EXPECT_EQ(world().Service<InputState>().textFieldsEditing, 0);
    Click({540, 960});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(world().Service<InputState>().textFieldsEditing, 1) << "the window takes text (a phone shows its keyboard)";
    EXPECT_FALSE(field->placeholder->activeSelf());
    Type("ab");
    Type("角色");
    EXPECT_EQ(field->text(), "ab角色");
    // The caret is added to the label only: text() above does not contain it.
    EXPECT_EQ(field->textComponent->text(), "ab角色|") << "a caret while editing";
    // Two calls to Type gave two notices, though four characters went in. The text typed before
    // the press gave none.
    EXPECT_EQ(changes, 2);
    // The line break is dropped while the letters on both sides of it stay.
    Type("x\ny");
    EXPECT_EQ(field->text(), "ab角色xy") << "one line only";
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCharacters) {
    Click({540, 960});
    Type("a等级");
    // Each of the two Chinese characters takes three bytes in UTF-8, so removing a single byte
    // would leave broken text. The last row presses Backspace on an empty field, which must stay
    // empty.
    const std::vector<std::string> expected = {"a等", "a", "", ""};
    for (const std::string& text : expected) {
        Key(KeyCode::Backspace);
        EXPECT_EQ(field->text(), text);
    }
}

TEST_F(InputFieldTest, EnterOrAPressElsewhereEndsTheEdit) {
    struct Row {
        const char* name;
        bool byEnter;
    } rows[] = {{"Enter", true}, {"a press elsewhere", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows use the same field, so the record and the text are reset, or the second row
        // would find the first one's "12".
        ended.clear();
        field->SetText("");
        Click({540, 960});
        // 60 right of and 20 above the centre, inside the field's 340 .. 740 by 910 .. 1010.
        Click({600, 980});   // a press on the field keeps editing
        ASSERT_TRUE(field->isFocused());
        Type("12");
        if (row.byEnter) {
            Key(KeyCode::Return);
        } else {
            Click({540, 300});
        }
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(world().Service<InputState>().textFieldsEditing, 0);
        // Exactly one notice with the final text: the second press on the field must not have
        // ended the edit early.
        EXPECT_EQ(ended, std::vector<std::string>{"12"});
        EXPECT_EQ(field->textComponent->text(), "12") << "no caret after the edit";
        Type("3");
        EXPECT_EQ(field->text(), "12");
    }
}

TEST_F(InputFieldTest, APressOnAnotherFieldMovesTheEdit) {
    // Made beside the first field under the same canvas. At y -300 it covers screen y 610 .. 710,
    // clear of the first field.
    GameObject* go = GameObject::CreateWith<RectTransform>("Other", field->transform()->parent()->gameObject());
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetSizeDelta({400, 100});
    rect->SetAnchoredPosition({0, -300});
    go->AddComponent<Image>();
    auto* other = go->AddComponent<InputField>();
    StepFrames(1);
    Click({540, 960});
    Click({540, 660});
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(other->isFocused());
    // The count must be the same whichever field handles the press first: one leaves and one
    // enters, so neither 0 nor 2 is right.
    EXPECT_EQ(world().Service<InputState>().textFieldsEditing, 1) << "text input stays on for the new field";
    Type("9");
    EXPECT_EQ(other->text(), "9");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharacters) {
    field->SetCharacterLimit(3);
    Click({540, 960});
    Type("一二");
    // One place is left, so the first of the two characters goes in and the second is cut off.
    // Three characters here are nine bytes in UTF-8, so a limit on bytes would have stopped after
    // one.
    Type("三四");
    EXPECT_EQ(field->text(), "一二三");
    // The limit holds for text set from code as well, which is cut to its first three characters.
    field->SetText("abcdef");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, ADisabledFieldStopsEditing) {
    Click({540, 960});
    Type("7");
    // No frame is stepped before the checks: deactivating the object ends the edit at once and
    // still reports the text typed so far.
    field->gameObject()->SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"7"});
    // Showing the field again does not resume the edit, so the "8" is ignored until a new press.
    field->gameObject()->SetActive(true);
    Type("8");
    EXPECT_EQ(field->text(), "7");
}

}  // namespace
