// Every caption of every window shows whole: its text in its font fits the room
// the style leaves inside the button, and what the button paints of it stays there.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/testing/output_doubles.h"
#include "programs/accordel/accordel.h"
#include "programs/amblique/amblique.h"
#include "programs/boxtera/boxtera.h"
#include "programs/consavi/consavi.h"
#include "programs/dunvaro/dunvaro.h"
#include "programs/festine/festine.h"
#include "programs/festoval/festoval.h"
#include "programs/festrel/festrel.h"
#include "programs/fractelo/fractelo.h"
#include "programs/glyphora/glyphora.h"
#include "programs/gyrelle/gyrelle.h"
#include "programs/gyronde/gyronde.h"
#include "programs/mirrane/mirrane.h"
#include "programs/mirrelo/mirrelo.h"
#include "programs/morvalo/morvalo.h"
#include "programs/punctel/punctel.h"
#include "programs/retiwel/retiwel.h"
#include "programs/spray/spray.h"
#include "programs/strialo/strialo.h"
#include "programs/tilmora/tilmora.h"
#include "programs/tressil/tressil.h"
#include "programs/veltoria-one/veltoria_one.h"
#include "programs/veltoria/veltoria.h"

namespace {

// Common base that lets windows of unrelated types sit in one list: the checks reach each only
// through window(), and destroying the handle destroys the window object it owns.
struct Opened {
    virtual ~Opened() = default;
    virtual QWidget* window() = 0;
};

// Holds W by value and forwards any constructor arguments to it; window() reads W's `form` member,
// so each W listed must have one whose widget() returns the top-level widget.
template <class W>
struct Open : Opened {
    template <class... A>
    explicit Open(A&&... a) : w(std::forward<A>(a)...) {}
    QWidget* window() override { return w.form.widget(); }
    W w;
};

// `name` only labels failures in the trace; `open` builds a new window on every call, so each
// check starts from a fresh one.
struct Program {
    const char* name;
    std::function<std::unique_ptr<Opened>()> open;
};

// The opener for windows that need nothing beyond default construction before their captions can
// be checked.
template <class W>
std::unique_ptr<Opened> open() {
    return std::make_unique<Open<W>>();
}

// Built once, on the first call, and shared by both fixture tests; the order here is the order in
// which windows are opened and checked.
const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"accordel", open<accordel::Accordel>},
        {"amblique",
         [] {
             // its three label buttons get their captions at start-up
             auto o = std::make_unique<Open<amblique::Form1>>();
             // Called before the handle is returned, because the captions these buttons show exist
             // only after start-up runs.
             o->w.Form_Load();
             return std::unique_ptr<Opened>(std::move(o));
         }},
        {"boxtera", open<boxtera::Boxtera>},
        {"consavi", open<consavi::Form1>},
        {"dunvaro", open<dunvaro::Form1>},
        {"festine", [] { return std::unique_ptr<Opened>(new Open<festrel::Form1>(festine::english_edition())); }},
        {"festoval", open<festoval::Form1>},
        {"festrel", open<festrel::Form1>},
        {"fractelo", open<fractelo::Form1>},
        {"glyphora", open<glyphora::Form1>},
        {"gyrelle", open<gyrelle::Gyrelle>},
        {"gyronde", open<gyronde::Form1>},
        {"mirrane", open<mirrane::Mirrane>},
        {"mirrelo", open<mirrelo::Mirrelo>},
        {"morvalo", open<morvalo::Form1>},
        {"punctel", open<punctel::Punctel>},
        {"retiwel", open<retiwel::Form1>},
        {"spray", open<spray::Form1>},
        {"strialo", open<strialo::Strialo>},
        {"tilmora", open<tilmora::Tilmora>},
        {"tressil", open<tressil::Form1>},
        {"veltoria", open<veltoria::Form1>},
        {"veltoria-one", open<veltoria_one::Form1>},
    };
    return all;
}

// The room CE_PushButton gives the label: the contents rectangle inside the frame.
QRect label_room(const QPushButton* b) {
    // The option is filled as the button fills it for its own painting, text and default features
    // included, so the style sizes the frame the same way and the rectangle matches what
    // CE_PushButton lays the label into.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

// Columns where the caption's ink lies: the button painted with its caption against
// the same button painted without one.
std::pair<int, int> ink_columns(QPushButton* b) {
    const QString text = b->text();
    // Two grabs of the same button, with and without text, differ only where the caption is
    // painted; the text is put back so the button leaves this function as it came.
    const QImage with = b->grab().toImage();
    b->setText("");
    const QImage without = b->grab().toImage();
    b->setText(text);
    // Starting first at the width and last at -1 means that, when no pixel differs, first ends
    // above last: a 60-pixel-wide button with no ink returns {60, -1}.
    int first = with.width(), last = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Checks every button of every window; returns how many were drawn below the caption size.
int check_captions() {
    int shrunk = 0, buttons = 0;
    for (const Program& p : programs()) {
        const std::unique_ptr<Opened> o = p.open();
        for (QPushButton* b : o->window()->findChildren<QPushButton*>()) {
            // Hidden and captionless buttons are neither checked nor counted towards the total.
            if (!b->isVisibleTo(o->window()) || b->text().isEmpty()) continue;
            ++buttons;
            SCOPED_TRACE(std::string(p.name) + ": \"" + b->text().toStdString() + "\"");
            const QFontMetrics fm(b->font());
            const QRect room = label_room(b);
            EXPECT_EQ(QFontInfo(b->font()).family(), "Liberation Sans");  // the face fontconfig picks
            // The advance and the bounding rectangle can differ where glyphs overhang their
            // advance, so each is held to the room separately.
            EXPECT_LE(fm.horizontalAdvance(b->text()), room.width());
            EXPECT_LE(fm.boundingRect(b->text()).width(), room.width());
            EXPECT_LE(fm.height(), room.height());
            const auto [first, last] = ink_columns(b);
            EXPECT_LE(first, last) << "no caption painted";
            EXPECT_GE(first, room.left());
            EXPECT_LE(last, room.right());
            // Counts buttons whose font was set below the full caption size; the tests compare
            // this count to what their settings should cause.
            if (b->font().pixelSize() < rt::kCaptionPixels) ++shrunk;
        }
    }
    // Guards against a run that checks almost nothing, for example when windows open without their
    // buttons.
    EXPECT_GT(buttons, 80);
    return shrunk;
}

class SuiteWindows : public frame_test::FrameTest {
protected:
    rt::doubles::ScriptedDialogs dialogs;
};

TEST_F(SuiteWindows, EveryCaptionFitsItsButtonAtTheOneSizeWithTheDefaultSettings) {
    EXPECT_EQ(check_captions(), 0);
}

// Sixty-character values for the two settings make the captions that carry them too long for their
// buttons at full size.
TEST_F(SuiteWindows, LongSettingsShrinkTheCaptionsThatCarryThemAndCutNone) {
    const std::string sixty(60, 'w');
    rt::doubles::ScopedEnv web("RIDOR_WEB_ADDRESS", sixty);
    rt::doubles::ScopedEnv mail("RIDOR_AUTHOR_EMAIL", sixty + "@example");
    // veltoria-one's and spray's credit lines
    EXPECT_EQ(check_captions(), 2);
}

// Two buttons of equal height and the same caption, differing only in width, so any difference in
// size comes from the room alone.
TEST(Captions, AButtonTooSmallForItsCaptionGetsASmallerSizeForItselfAlone) {
    QWidget window;
    auto* wide = new QPushButton(&window);
    auto* narrow = new QPushButton(&window);
    wide->setGeometry(0, 0, 200, 17);
    narrow->setGeometry(0, 20, 60, 17);
    rt::set_caption(wide, "generation type");
    rt::set_caption(narrow, "generation type");
    EXPECT_EQ(wide->font().pixelSize(), rt::kCaptionPixels);
    EXPECT_LT(narrow->font().pixelSize(), rt::kCaptionPixels);
    EXPECT_LE(QFontMetrics(narrow->font()).horizontalAdvance(narrow->text()), label_room(narrow).width());
    // a shorter caption later is drawn at the full size again
    rt::set_caption(narrow, "new");
    EXPECT_EQ(narrow->font().pixelSize(), rt::kCaptionPixels);
}

}  // namespace
