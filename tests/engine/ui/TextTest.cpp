/*
 * Checks how text is measured, broken into lines, parsed for colour tags and drawn, partly through
 * labels on a canvas and partly by calling the text service directly. Measurements are read
 * straight after a setter, while the tests that look at pixels step a frame and then render to a
 * texture. Layouts and pictures are kept for reuse, so several tests compare a label or layout
 * with a past against a fresh one: the two have to agree. Most expected widths count ideographs,
 * which advance one em, 40 px at the default label size.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;

class TextTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Pixel positions in the drawing tests depend on this resolution: a label left at the
        // canvas centre is centred on (270, 480).
        Screen::SetResolution(540, 960);
        canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // The label lands at the canvas centre and stays there for the rest of the test, so labels
    // whose pixels are compared must be moved apart or destroyed.
    Text* Label(const std::string& text, Vector2 size, int fontSize = 40) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Label", canvas);
        static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetText(text);
        return t;
    }

    // The text of each laid-out line.
    static std::vector<std::string> Lines(const TextLayoutResult& layout) {
        // Joins the runs of a line, so a line split by colour reads as one string and the colours
        // are lost; tests that care about runs check them separately.
        std::vector<std::string> out;
        for (const TextLine& line : layout.lines) {
            std::string s;
            for (const TextRun& run : line.runs) s += run.text;
            out.push_back(s);
        }
        return out;
    }

    // Asks the service without a label in between, in the same 40 px size that Label defaults to.
    // A wrap width of -1 leaves the text unwrapped.
    TextLayoutResult Layout(const std::string& text, float wrapWidth, bool richText = true) {
        TextStyle style;
        style.fontSize = 40;
        style.richText = richText;
        return world().Service<TextService>().Layout(text, style, wrapWidth);
    }

    GameObject* canvas = nullptr;
};

TEST_F(TextTest, PreferredSizesAreKnownBeforeAnythingIsDrawn) {
    Text* one = Label("开始游戏", {1000, 100});
    // Ideographs of Noto Sans CJK advance one em each.
    EXPECT_FLOAT_EQ(one->preferredWidth(), 160.0f);
    const float lineHeight = world().Service<TextService>().LineHeight(TextStyle{nullptr, 40});
    // Kept as measured, not taken to equal LineHeight: the checks below only need the amount that
    // a second line adds.
    const float oneLine = one->preferredHeight();
    EXPECT_GT(oneLine, 40.0f);
    Text* two = Label("开始\n游戏", {1000, 100});
    // The widest line counts, not the sum: two ideographs of 40.
    EXPECT_FLOAT_EQ(two->preferredWidth(), 80.0f);
    EXPECT_FLOAT_EQ(two->preferredHeight(), oneLine + lineHeight);
    two->SetLineSpacing(2.0f);
    // Spacing scales the step from one line to the next and leaves the first line's height as it
    // was, so only the added line doubles.
    EXPECT_FLOAT_EQ(two->preferredHeight(), oneLine + 2.0f * lineHeight);
}

TEST_F(TextTest, ChineseTextWrapsBetweenCharactersToTheRectWidth) {
    Text* t = Label("一二三四五六七", {120, 400});   // three ideographs of 40 fit a line
    EXPECT_EQ(t->lineCount(), 3);
    EXPECT_EQ(Lines(Layout("一二三四五六七", 120)), (std::vector<std::string>{"一二三", "四五六", "七"}));
    EXPECT_FLOAT_EQ(t->preferredWidth(), 280.0f);   // unwrapped
    // With wrapping off the rect's width of 120 no longer matters, and the seven ideographs stay
    // on one line.
    t->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->lineCount(), 1);
}

TEST_F(TextTest, WrappingKeepsPunctuationAndLatinWordsTogether) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // A mark that may not start or end a line takes its neighbour along. In 120 px three
    // ideographs would fit, but the comma would then open the second line, so the third ideograph
    // moves down with it and the lines are 80 and 120 wide. The opening quote moves down in the
    // same way, and the space at a break belongs to neither line.
    const Case cases[] = {
        {"closing comma never starts a line", "一二三，四", 120, {"一二", "三，四"}},
        {"opening quote never ends a line", "一二“三”", 120, {"一二", "“三”"}},
        {"latin words break at spaces", "ab cd", 60, {"ab", "cd"}},
        {"a word wider than the line breaks inside", "abcdefghijkl", 60, {}},
        {"line breaks are kept", "一\n二", 400, {"一", "二"}},
        {"mixed text breaks before an ideograph", "Lv5英灵", 80, {"Lv5", "英灵"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayoutResult layout = Layout(c.text, c.width);
        // An empty list stands for a break whose place depends on the widths of the Latin glyphs,
        // so the test asks only that the word was split.
        if (c.lines.empty()) {
            EXPECT_GT(layout.lines.size(), 1u);
        } else {
            EXPECT_EQ(Lines(layout), c.lines);
        }
        // Holds for the split word too; the 0.01 absorbs rounding in the summed advances.
        for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.width + 0.01f);
    }
}

TEST_F(TextTest, ColorTagsSplitTheTextIntoColouredSpans) {
    struct Span {
        std::string text;
        bool colored;
        Color color;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Span> spans;
    };
    const Color gold = Color::FromBytes(0xFF, 0xCC, 0x67);
    // A closing tag returns to the colour around it, so the nested case ends in red again. A tag
    // that is unmatched or not understood stays in the text and yields one uncoloured span. The
    // alpha byte 0x80 is 128 of 255.
    const Case cases[] = {
        {"one tag", "<color=#FFCC67>12</color>/30", {{"12", true, gold}, {"/30", false, Color::white()}}},
        {"with alpha", "a<color=#FF000080>b</color>", {{"a", false, Color::white()}, {"b", true, Color(1, 0, 0, 128 / 255.0f)}}},
        {"nested", "<color=#FF0000>红<color=#00FF00>绿</color>红</color>",
         {{"红", true, Color::red()}, {"绿", true, Color::green()}, {"红", true, Color::red()}}},
        {"unclosed tag stays literal", "<color=#FF0000>红", {{"<color=#FF0000>红", false, Color::white()}}},
        {"stray closing tag stays literal", "红</color>", {{"红</color>", false, Color::white()}}},
        {"bad colour stays literal", "<color=red>x</color>", {{"<color=red>x</color>", false, Color::white()}}},
        {"other tags stay literal", "<b>粗</b>", {{"<b>粗</b>", false, Color::white()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextSpan> spans = ParseRichText(c.text, true);
        // Stops the test on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].text);
            EXPECT_EQ(spans[i].colored, c.spans[i].colored);
            // An uncoloured span takes the label's own colour, so the white in those table rows is
            // only filler and is not compared.
            if (c.spans[i].colored) {
                EXPECT_EQ(spans[i].color, c.spans[i].color);
            }
        }
    }
}

TEST_F(TextTest, PlainModeShowsTagsAsWritten) {
    const std::string name = "<color=#FF0000>玩家</color>";   // a nickname from the service
    EXPECT_EQ(ParseRichText(name, false).size(), 1u);
    EXPECT_EQ(ParseRichText(name, false)[0].text, name);
    EXPECT_FALSE(ParseRichText(name, false)[0].colored);

    Text* rich = Label(name, {1000, 100});
    Text* plain = Label(name, {1000, 100});
    plain->SetSupportRichText(false);
    EXPECT_EQ(rich->DisplayedText(), "玩家");
    EXPECT_EQ(plain->DisplayedText(), name);
    EXPECT_FLOAT_EQ(rich->preferredWidth(), 80.0f);
    // The letters of the tags are measured as well, which takes the width far past the 80 px of
    // the two ideographs.
    EXPECT_GT(plain->preferredWidth(), 200.0f);
}

TEST_F(TextTest, UnchangedTextIsDrawnFromTheCache) {
    Text* t = Label("缓存<color=#FFCC00>文字</color>", {600, 100});
    RenderService& rs = world().Service<RenderService>();
    TextService& ts = world().Service<TextService>();
    StepFrames(1);
    ASSERT_TRUE(rs.RenderToTexture());
    // The baseline after one draw. Three more draws of the same text must not add to it, and a new
    // text adds exactly one picture while the earlier ones stay.
    const size_t drawn = ts.cachedTextureCount();
    EXPECT_GE(drawn, 1u);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rs.RenderToTexture());
    EXPECT_EQ(ts.cachedTextureCount(), drawn);
    t->SetText("新的文字");
    ASSERT_TRUE(rs.RenderToTexture());
    EXPECT_EQ(ts.cachedTextureCount(), drawn + 1);
}

// A label given a piece of its own text shows that piece, short or long, and after texts it kept.
TEST_F(TextTest, ALabelSetToAPieceOfItsOwnTextShowsThePiece) {
    // One text short enough for a std::string to hold inside itself and one that normally needs
    // the heap: overwriting the storage a view points into goes wrong differently in each.
    const std::vector<std::string> texts = {"ab", "a text longer than a short string holds"};
    for (const std::string& text : texts) {
        Text* t = Label("kept", {600, 100});
        // Every kept text in use, so the one shown now trades places with a text of its own.
        for (int i = 0; i < 16; ++i) t->SetText("kept text " + std::to_string(i));
        t->SetText(text);
        // The view points into the label's own string and copies nothing, so SetText has to finish
        // reading it before that storage is changed or swapped. Calling substr on the string
        // itself would make a copy and test nothing.
        t->SetText(std::string_view(t->text()).substr(1));
        EXPECT_EQ(t->text(), text.substr(1));
        // Now the piece is the front of the text, so source and destination start at the same
        // place. From "ab" the label goes to "b" and stays "b".
        t->SetText(std::string_view(t->text()).substr(0, 1));
        EXPECT_EQ(t->text(), text.substr(1, 1));
    }
}

// A label may keep what it measured for earlier texts. Coming back to one must not bring back the
// font size or rich text setting of that time.
TEST_F(TextTest, ALabelBackOnAnEarlierTextShowsItAsStyledNow) {
    Text* t = Label("一二", {200, 100}, 40);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 80.0f);
    RenderService& rs = world().Service<RenderService>();
    StepFrames(1);
    ASSERT_TRUE(rs.RenderToTexture());
    t->SetText("一二三四");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 160.0f);
    t->SetText("一二");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 80.0f);
    EXPECT_EQ(t->text(), "一二");

    // Both texts were measured at 40 px before this; from here they must come out at half the
    // width, 2 x 20 and 4 x 20.
    t->SetFontSize(20);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 40.0f);
    t->SetText("一二三四");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 80.0f);
    t->SetText("一二");
    EXPECT_FLOAT_EQ(t->preferredWidth(), 40.0f);

    // A tagged text, shown as written once rich text is off, also when it comes back.
    const std::string tagged = "<color=#FFCC00>一二</color>";
    t->SetText(tagged);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 40.0f);
    t->SetText("一二三四");
    t->SetSupportRichText(false);
    t->SetText(tagged);
    // With rich text the tagged string was 40 px wide; with the tags shown as written it has to be
    // much wider, so a width kept from before would fail here.
    EXPECT_GT(t->preferredWidth(), 100.0f);
    t->SetSupportRichText(true);

    // Drawn, the label shows the text it has now, at its size now.
    Text* fresh = Label("一二", {200, 100}, 20);
    // Only the height differs from the first label, which makes the pixel comparison a plain shift
    // of 300 rows.
    fresh->transform()->SetLocalPosition({0, 300, 0});
    t->SetText("一二三四");
    t->SetText("一二");
    StepFrames(1);
    const auto picture = rs.RenderToTexture();
    ASSERT_TRUE(picture);
    // The same label drawn twice, 300 px apart: the same pixels.
    const Color32 background = picture->GetPixel32(5, 5);
    int differing = 0;
    int inked = 0;
    // The first label's rect, 200 x 100 around (270, 480): x 170 to 370, y 430 to 530.
    for (int y = 430; y < 530; ++y) {
        for (int x = 170; x < 370; ++x) {
            const Color32 a = picture->GetPixel32(x, y);
            const Color32 b = picture->GetPixel32(x, y + 300);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
            if (a.r != background.r || a.g != background.g || a.b != background.b) ++inked;
        }
    }
    // Without this, two empty areas would also count as equal.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(differing, 0);
}

TEST_F(TextTest, LabelsShowingOneTextEachDrawItAsTheirOwnStyleSays) {
    const std::string text = "一二三四五六";
    struct Row {
        const char* name;
        int fontSize;
        bool richText;
        float lineSpacing;
        float width;
        float expected;
    };
    // The text is the same in each row, so a layout looked up by text alone would give one row the
    // sizes of another. At 130 px three ideographs fit a line, making two lines, yet the preferred
    // width stays the unwrapped 6 x 40 = 240.
    const Row rows[] = {
        {"40 px on one line", 40, true, 1.0f, 1000.0f, 240.0f},
        {"20 px", 20, true, 1.0f, 1000.0f, 120.0f},
        {"wrapped to two lines", 40, true, 1.0f, 130.0f, 240.0f},
        {"wrapped, double spacing", 40, true, 2.0f, 130.0f, 240.0f},
    };
    float lastHeight = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Text* t = Label(text, {row.width, 300}, row.fontSize);
        t->SetLineSpacing(row.lineSpacing);
        EXPECT_FLOAT_EQ(t->preferredWidth(), row.expected);
        // Neighbouring rows differ in size, line count or spacing, so an unchanged height means
        // the previous row's layout was used.
        EXPECT_NE(t->preferredHeight(), lastHeight);
        lastHeight = t->preferredHeight();
    }
    Text* tagged = Label("<color=#FFCC00>一二</color>", {1000, 100});
    Text* plain = Label("<color=#FFCC00>一二</color>", {1000, 100});
    plain->SetSupportRichText(false);
    EXPECT_FLOAT_EQ(tagged->preferredWidth(), 80.0f);
    EXPECT_GT(plain->preferredWidth(), 200.0f);

    // A coloured run bakes the label's own colour into the rest of its picture.
    Screen::SetResolution(540, 960);
    Text* white = Label("<color=#FF0000>红</color>字字字", {300, 100});
    Text* green = Label("<color=#FF0000>红</color>字字字", {300, 100});
    white->SetColor(Color::white());
    green->SetColor(Color::green());
    // Moved 200 up and 200 down, clear of the labels made earlier in this test, which are still at
    // the centre.
    white->transform()->SetLocalPosition({0, 200, 0});
    green->transform()->SetLocalPosition({0, -200, 0});
    StepFrames(1);
    const auto picture = world().Service<RenderService>().RenderToTexture();
    ASSERT_TRUE(picture);
    // The labels' upper-left corners sit at (120, 730) and (120, 330); look along their last glyphs.
    auto strongest = [&](int top, auto channel) {
        // Finds the highest value of one channel in a 40 px band below the given top. Glyphs start
        // at x 120 and are 40 wide, so x 200 to 280 covers the third and fourth and keeps the red
        // first glyph out of the result.
        int best = 0;
        for (int y = top - 40; y < top; ++y) {
            for (int x = 200; x < 280; ++x) best = std::max(best, channel(picture->GetPixel32(x, y)));
        }
        return best;
    };
    const auto red = [](Color32 c) { return static_cast<int>(c.r); };
    EXPECT_GT(strongest(730, red), 200) << "white glyphs";
    // Pure green has no red in it, so strong red here would mean that the picture drawn for the
    // white label was used.
    EXPECT_LT(strongest(330, red), 60) << "green glyphs, not the white label's picture";
}

// Whatever a label kept of its last draw, a change shows: drawn again, it looks like a label made
// with the new settings and never drawn before.
TEST_F(TextTest, ALabelChangedAfterItWasDrawnLooksLikeOneMadeThatWay) {
    struct Row {
        const char* name;
        std::function<void(Text&)> change;
    };
    // Each change is applied once to a label already drawn and once to a new one. For the resized
    // rows, the seven ideographs fit five to a line at 220 px but three at 130, giving three lines
    // that 60 px cannot hold; the next row lets the lines beyond the rect show.
    const Row rows[] = {
        {"new text", [](Text& t) { t.SetText("<color=#FF0000>新</color>的字"); }},
        {"font size", [](Text& t) { t.SetFontSize(24); }},
        {"alignment", [](Text& t) { t.SetAlignment(TextAnchor::LowerRight); }},
        {"colour baked into a coloured text", [](Text& t) { t.SetColor(Color::green()); }},
        {"moved", [](Text& t) { t.transform()->SetLocalPosition({30, -45, 0}); }},
        {"resized so a line is cut", [](Text& t) { static_cast<RectTransform*>(t.transform())->SetSizeDelta({130, 60}); }},
        {"cut lines let through", [](Text& t) {
             static_cast<RectTransform*>(t.transform())->SetSizeDelta({130, 60});
             t.SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
         }},
        {"rich text off", [](Text& t) { t.SetSupportRichText(false); }},
        {"line spacing", [](Text& t) { t.SetLineSpacing(1.5f); }},
    };
    RenderService& rs = world().Service<RenderService>();
    auto make = [&] {
        Text* t = Label("<color=#FF0000>红</color>字字字字字字", {220, 200}, 40);
        t->SetAlignment(TextAnchor::MiddleCenter);
        return t;
    };
    StepFrames(1);
    // The canvas with no label on it, taken before the loop to prove later that the label was
    // really drawn.
    const auto plain = rs.RenderToTexture();
    ASSERT_TRUE(plain);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Text* drawn = make();
        StepFrames(1);
        const auto before = rs.RenderToTexture();
        ASSERT_TRUE(before);
        // If the label left no mark, the comparisons below would be between empty pictures.
        ASSERT_FALSE(before->rowsFromTop() == plain->rowsFromTop());
        row.change(*drawn);
        StepFrames(1);
        const auto after = rs.RenderToTexture();
        // Removed at once, before the new label is made, because both stand at the centre and
        // would be drawn over each other.
        Object::DestroyImmediate(drawn->gameObject());
        Text* fresh = make();
        row.change(*fresh);
        StepFrames(1);
        const auto expected = rs.RenderToTexture();
        Object::DestroyImmediate(fresh->gameObject());
        ASSERT_TRUE(after && expected);
        // Two separate failures: a change that was ignored leaves the picture as before, and one
        // applied only in part differs from the new label's picture.
        EXPECT_FALSE(after->rowsFromTop() == before->rowsFromTop()) << "the change shows";
        EXPECT_TRUE(after->rowsFromTop() == expected->rowsFromTop()) << "as a new label shows it";
    }
}


// Layouts no label holds any more lend their room to new texts; one a label still holds is its own.
TEST_F(TextTest, ALabelKeepsItsLayoutWhileOtherTextsComeAndGo) {
    RenderService& rs = world().Service<RenderService>();
    Text* kept = Label("一二三", {600, 100});
    Text* counter = Label("0", {600, 100});
    counter->transform()->SetLocalPosition({0, 200, 0});
    StepFrames(1);
    ASSERT_TRUE(rs.RenderToTexture());
    const float width = kept->preferredWidth();
    EXPECT_FLOAT_EQ(width, 120.0f);
    // The texts are all different, 1111, 2222 and so on, so each needs a layout of its own.
    // Reading the width makes sure the layout is made, and a render every tenth round draws
    // pictures along the way.
    for (int i = 1; i <= 150; ++i) {
        counter->SetText(std::to_string(i * 1111));
        EXPECT_GT(counter->preferredWidth(), 0.0f);
        // The kept label's text is not set again, so a different width would mean its layout had
        // been given to another text.
        EXPECT_FLOAT_EQ(kept->preferredWidth(), width) << "after " << i << " other texts";
        if (i % 10 == 0) {
            ASSERT_TRUE(rs.RenderToTexture());
        }
    }
    // The counter shows its last text as a label made with it does.
    counter->SetText("一二三四五");
    Text* fresh = Label("一二三四五", {600, 100});
    EXPECT_FLOAT_EQ(counter->preferredWidth(), 200.0f);
    EXPECT_FLOAT_EQ(fresh->preferredWidth(), 200.0f);
    EXPECT_EQ(Lines(Layout("一二三四五", -1.0f)), std::vector<std::string>{"一二三四五"});
}

// A layout written over one that had more lines and runs is the layout of the new text alone.
TEST_F(TextTest, LayingOutIntoAnEarlierLayoutGivesTheNewTextOnly) {
    TextService& ts = world().Service<TextService>();
    TextStyle style;
    style.fontSize = 40;
    // The ideographs after the tag alone need four lines at three to a line, which leaves plenty
    // behind for the next layout to clear.
    TextLayoutResult reused = ts.Layout("<color=#FF0000>红</color>一二三四五六七八九十", style, 130.0f);
    ASSERT_GT(reused.lines.size(), 2u);
    // This overload writes into the result passed in instead of returning a new one.
    ts.Layout("一二", style, 130.0f, reused);
    const TextLayoutResult fresh = ts.Layout("一二", style, 130.0f);
    // Compares only the text of the lines, so the number of runs, the colour and the sizes are
    // checked on their own below.
    EXPECT_EQ(Lines(reused), Lines(fresh));
    ASSERT_EQ(reused.lines.size(), 1u);
    ASSERT_EQ(reused.lines[0].runs.size(), 1u);
    EXPECT_FALSE(reused.lines[0].runs[0].colored);
    EXPECT_FLOAT_EQ(reused.lines[0].width, fresh.lines[0].width);
    EXPECT_FLOAT_EQ(reused.width, fresh.width);
    EXPECT_FLOAT_EQ(reused.height(), fresh.height());
}

// A picture nobody holds that falls out of the cache lends its pixels' room to a new picture of its
// size, which shows the new text only.
TEST_F(TextTest, APictureDrawnInTheRoomOfAnOldOneShowsOnlyTheNewText) {
    TextService& ts = world().Service<TextService>();
    TextStyle style;
    style.fontSize = 40;
    // Takes the service as a parameter so that the same text can also be drawn by one that has no
    // pictures yet.
    auto render = [&](TextService& service, const std::string& text) {
        return service.Render(service.Layout(text, style, -1.0f), style, HorizontalAlign::Left, 1.0f, Color::white(), false);
    };
    std::shared_ptr<Texture2D> old = render(ts, "一");
    ASSERT_TRUE(old);
    // Noted before the pointer is let go; the same id further down shows that the texture was
    // reused and not made anew.
    const uint64_t oldId = old->id();
    const int w = old->width(), h = old->height();
    // Gives up the test's own hold. While someone holds a picture, its pixels may not be handed to
    // another text.
    old.reset();
    // Enough different texts to push the first picture out of the cache. Each has an ideograph and
    // at least one digit, so these pictures are wider than the old one and do not take its room.
    for (int i = 0; i < 520; ++i) ASSERT_TRUE(render(ts, "字" + std::to_string(i)));
    // One ideograph in the same style, so the picture has the size of the one pushed out.
    const std::shared_ptr<Texture2D> now = render(ts, "二");
    ASSERT_TRUE(now);
    ASSERT_EQ(now->width(), w);
    ASSERT_EQ(now->height(), h);
    EXPECT_EQ(now->id(), oldId) << "drawn in the old picture's room";
    // A second service shares no cache with the first, so its picture is drawn from nothing;
    // pixels left over from the old text would show as a difference.
    TextService other;
    const std::shared_ptr<Texture2D> expected = render(other, "二");
    ASSERT_TRUE(expected);
    EXPECT_TRUE(now->rowsFromTop() == expected->rowsFromTop());
}

}  // namespace
