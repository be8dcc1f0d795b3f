// The real dialogs' answers, driven as the user does: the confirmation's
// three answers (Yes, No or Esc, the close box), the one-line prompt, which
// keeps a pasted line break or tab out of the answer, and the colour
// chooser's custom colours, whose empty custom stay empty.
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"

#include "support/when_modal.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace mekuri {
namespace {

using test::whenModal;

TEST(OneLineText, LineBreaksAndControlsBecomeBlanks) {
    struct Case {
        // Each case is a name, a UTF-16 input and the expected one-line text.
        const char* name;
        const char16_t* text;
        const char16_t* expected;
    } const cases[] = {
        {"pasted two lines and a tab", u"line1\nline2\tTAB", u"line1 line2 TAB"},
        {"CR LF is one break", u"a\r\nb", u"a b"},
        {"lone CR and LF each", u"a\rb\n\nc", u"a b  c"},
        {"LF CR is two breaks", u"a\n\rb", u"a  b"},
        {"Unicode line and paragraph separators", u"a\u2028b\u2029c\u0085d", u"a b c d"},
        {"other control characters", u"a\x01\x1f\x7f" u"b", u"a   b"},
        {"ordinary text unchanged", u" 誕生日　🎂 x=y ", u" 誕生日　🎂 x=y "},
        {"empty", u"", u""},
    };
    // Each break becomes one blank. CR LF together is one break, but LF CR is two and gives two
    // blanks. U+2028, U+2029, U+0085 and the other control characters each become one blank, while
    // the full-width space and the emoji stay.
    for (const Case& c : cases) {
        EXPECT_EQ(oneLineText(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected)) << c.name;
    }
}

// Answers the next confirmation with how, and returns what the real dialog
// reported.
Answer confirmAnsweredBy(std::function<void(QMessageBox&)> how, bool focusNo = true) {
    // The handler is registered before confirm runs, so it acts on the message box once the box is
    // shown modal.
    whenModal<QMessageBox>(std::move(how));
    QtDialogService real;
    // focusNo, true by default, makes No the default button.
    return real.confirm(QStringLiteral("続けますか？"), focusNo, MessageIcon::Question);
}

TEST(QtConfirm, TellsYesNoEscAndTheCloseBoxApart) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> how;
        Answer expected;
    } const cases[] = {
        {"Yes button", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, Answer::Yes},
        {"No button", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, Answer::No},
        {"Esc", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, Answer::No},
        // What the window system's close box (WM_DELETE_WINDOW) does.
        {"close box", [](QMessageBox& b) { b.close(); }, Answer::Closed},
        {"rejected by the window system", [](QMessageBox& b) { b.reject(); }, Answer::Closed},
        {"Enter on the default No", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, Answer::No},
    };
    // Esc and No both give No, while closing or rejecting the box gives Closed, a third answer.
    for (const Case& c : cases) EXPECT_EQ(confirmAnsweredBy(c.how), c.expected) << c.name;
}

TEST(QtConfirm, HasAYesNoBoxWithNoFocusedWhenAsked) {
    for (bool focusNo : {true, false}) {
        QString yesText;
        QString noText;
        bool noIsDefault = false;
        const Answer a = confirmAnsweredBy(
            [&](QMessageBox& b) {
                yesText = b.button(QMessageBox::Yes)->text();
                noText = b.button(QMessageBox::No)->text();
                noIsDefault = b.defaultButton() == b.button(QMessageBox::No);
                QTest::keyClick(&b, Qt::Key_Return);
            },
            focusNo);
        // Japanese captions with their mnemonic letters.
        EXPECT_EQ(yesText, QStringLiteral("はい(&Y)"));
        EXPECT_EQ(noText, QStringLiteral("いいえ(&N)"));
        EXPECT_EQ(noIsDefault, focusNo);
        // So Return answers No when No has the focus, and Yes otherwise.
        EXPECT_EQ(a, focusNo ? Answer::No : Answer::Yes);
    }
}

// Runs the real prompt, lets edit act on its line edit, then presses OK.
std::optional<QString> promptAnsweredBy(std::function<void(QLineEdit&)> edit, const QString& initial = {}) {
    // whenPrompt hooks the next prompt: edit acts on its line edit, then OK is pressed.
    test::whenPrompt(std::move(edit));
    QtDialogService real;
    return real.inputQuery(QStringLiteral("しおり日の追加"), QStringLiteral("2019/5/1 のタイトルを入力して下さい"),
                           initial);
}

TEST(QtInputQuery, APastedLineBreakOrTabBecomesABlank) {
    // The clipboard is filled before the prompt opens, so Ctrl+V pastes these two lines and the
    // tab.
    QGuiApplication::clipboard()->setText(QStringLiteral("line1\nline2\tTAB"));
    QString shown;
    const std::optional<QString> answer = promptAnsweredBy([&shown](QLineEdit& line) {
        QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
        // Read before OK, so this is what the line edit shows, not only what is returned.
        shown = line.text();
    });
    EXPECT_EQ(shown, QStringLiteral("line1 line2 TAB")) << "the user sees the one line that is stored";
    EXPECT_EQ(answer, QStringLiteral("line1 line2 TAB"));
}

TEST(QtInputQuery, PastingIntoTypedTextKeepsTheCursorAfterThePaste) {
    QGuiApplication::clipboard()->setText(QStringLiteral("b\r\nc"));
    const std::optional<QString> answer = promptAnsweredBy([](QLineEdit& line) {
        QTest::keyClicks(&line, QStringLiteral("ad"));
        // After typing "ad" the cursor is put between a and d; the pasted "b\r\nc" becomes "b c",
        // and the "!" typed after the paste lands after c, giving "ab c!d".
        line.setCursorPosition(1);
        QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(&line, QStringLiteral("!"));
    });
    EXPECT_EQ(answer, QStringLiteral("ab c!d"));
}

TEST(QtInputQuery, AnInitialTextWithABreakIsShownAsOneLine) {
    // The initial text's break is already a blank when shown, so the untouched answer is "x y".
    const std::optional<QString> answer = promptAnsweredBy([](QLineEdit&) {}, QStringLiteral("x\ny"));
    EXPECT_EQ(answer, QStringLiteral("x y"));
}

TEST(QtInputQuery, CancelGivesNothing) {
    // Esc on the prompt's dialog cancels, which gives no value even with an initial text.
    whenModal<QDialog>([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QtDialogService real;
    EXPECT_FALSE(real.inputQuery(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("x")).has_value());
}

// ---- colour chooser ----

CustomColorSlots slotsWith(std::initializer_list<std::pair<int, quint32>> set) {
    CustomColorSlots custom;
    // Slots not named keep their default-constructed value.
    for (const auto& [slot, value] : set) custom[size_t(slot)] = value;
    return custom;
}

// Opens the real chooser on state; during it, user acts, then OK.
bool chooseAnsweredBy(ColorDialogState& state, std::function<void(QColorDialog&)> user) {
    // user is copied into the handler, and OK is pressed after it has acted.
    whenModal<QColorDialog>([user](QColorDialog& d) {
        user(d);
        d.accept();
    });
    QtDialogService real;
    return real.chooseColor(state);
}

// The steps run in order in one process, and the dialog's custom colours are shared by all
// QColorDialog instances, so a later step shows whether an earlier step's colours carried over.
TEST(QtChooseColor, EmptySlotsAreWrittenEmptyAndAFileMarkingThemEmptyEmptiesThem) {
    struct Step {
        const char* name;
        QStringList opened;                  // the custom-colour lines of the file read
        std::function<void(QColorDialog&)> user;
        CustomColorSlots expected;
    } const steps[] = {
        {"slot C set, the others empty", customColorLines(slotsWith({{2, 0x102030}})), [](QColorDialog&) {},
         slotsWith({{2, 0x102030}})},
        // Opened in the same run after the file above: C must not carry over.
        {"a file marking every slot empty", customColorLines({}), [](QColorDialog&) {}, {}},
        {"a file never confirmed (no lines)", {}, [](QColorDialog&) {}, {}},
        {"the user adds a colour to slot F",
         customColorLines(slotsWith({{0, 0xFFFFFF}})),
         [](QColorDialog&) { QColorDialog::setCustomColor(5, QColor(0x12, 0x34, 0x56)); },
         slotsWith({{0, 0xFFFFFF}, {5, 0x563412}})},
    };
    // Each step starts from a fresh state that holds only that file's custom-colour lines.
    for (const Step& s : steps) {
        ColorDialogState state;
        state.customColors = s.opened;
        ASSERT_TRUE(chooseAnsweredBy(state, [&s](QColorDialog& d) {
            // Red is chosen in every step.
            d.setCurrentColor(Qt::red);
            s.user(d);
        })) << s.name;
        // The red component is stored in the low byte; in the same way the colour 0x12, 0x34, 0x56
        // in slot F becomes 0x563412.
        EXPECT_EQ(state.color, 0x0000FFu) << s.name;
        EXPECT_EQ(state.customColors, customColorLines(s.expected)) << s.name;
    }
}

TEST(QtChooseColor, CancelLeavesTheStateAlone) {
    ColorDialogState state;
    // A colour and slot B are set, so a cancel that touched either would show.
    state.color = 0x102030;
    state.customColors = customColorLines(slotsWith({{1, 0xABCDEF}}));
    const ColorDialogState before = state;
    whenModal<QColorDialog>([](QColorDialog& d) {
        d.setCurrentColor(Qt::red);
        d.reject();
    });
    QtDialogService real;
    // Cancel returns false, and the state compares equal to the copy taken before.
    EXPECT_FALSE(real.chooseColor(state));
    EXPECT_EQ(state, before);
}

}  // namespace
}  // namespace mekuri
