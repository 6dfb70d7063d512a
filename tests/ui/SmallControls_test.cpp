/*
 * Checks the small widgets against their drawn pixels, sizes and signals: the trash button's hover
 * and pressed colours, the collapsible section toggled from its arrow, title and header, the
 * speech bubble's outline with and without a tail, and the toggle switch's flipping and callback.
 * Pictures come from the shared paint helper and presses from the press helper; offscreen there is
 * no pointer, so hover is set by attribute. The Section fixture builds a shown host around one
 * section with a spy on expandedChanged, so each of its tests starts from a fresh, expanded
 * section.
 */
#include "UiTestSupport.h"

#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/SpeechBubble.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/widgets/TrashButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Kelvora;
using namespace KelvoraTest;

TEST(TrashButton, PressShowsDarkRedFillWhileTheOutlineKeepsItsHoverColour)
{
    QWidget host;
    auto* button = new TrashButton(&host);
    host.resize(60, 60);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Inside the larger host the button keeps 28 by 28, so the two probe points below fall on
    // known parts of it.
    EXPECT_EQ(button->size(), QSize(28, 28));
    const QImage idle = paint(button);

    // Offscreen there is no pointer to move: mark the button as under the mouse directly.
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = paint(button);
    button->setDown(true);
    const QImage pressed = paint(button);

    const QPoint fillPoint(5, 14);  // inside the frame, outside the icon
    const QPoint edgePoint(0, 14);  // on the outline
    // Hovering may lower the fill's red by less than 60. Pressing must make it darker still, with
    // green under 60.
    EXPECT_GT(hovered.pixelColor(fillPoint).red(), idle.pixelColor(fillPoint).red() - 60);
    EXPECT_LT(pressed.pixelColor(fillPoint).red(), hovered.pixelColor(fillPoint).red());
    EXPECT_LT(pressed.pixelColor(fillPoint).green(), 60);
    // The edge pixel mixes outline and fill; the outline itself must not change colour,
    // so the edge moves far less than the fill does.
    const auto shift = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
               + std::abs(a.blue() - b.blue());
    };
    // Between hover and press, the edge pixel must move less than a quarter as far as the fill
    // pixel.
    EXPECT_LT(shift(pressed.pixelColor(edgePoint), hovered.pixelColor(edgePoint)) * 4,
              shift(pressed.pixelColor(fillPoint), hovered.pixelColor(fillPoint)));

    QSignalSpy clicked(button, &TrashButton::clicked);
    // The button is released first so the click starts from the up state. One click must give
    // exactly one clicked signal.
    button->setDown(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

namespace {

// Members are built in declaration order. host comes first so the section can take it as parent,
// then the spy attaches to the section just made. The spy is destroyed before the host, and the
// host deletes the section.
struct Section : ::testing::Test {
    QWidget host;
    CollapsibleSection* section = new CollapsibleSection(QStringLiteral("Dynamics"), &host);
    QSignalSpy spy{section, &CollapsibleSection::expandedChanged};
    Section()
    {
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(section);
        // The body has no layout until one is given here, holding a single label.
        auto* bodyLayout = new QVBoxLayout(section->body);
        bodyLayout->addWidget(new QLabel(QStringLiteral("content")));
        host.resize(300, 200);
        host.show();
    }
};

} // namespace

TEST_F(Section, ArrowTogglesBodyAndEmitsOncePerToggle)
{
    EXPECT_TRUE(section->expanded);
    EXPECT_TRUE(section->body->isVisible());
    // Collapsing and expanding again must bring back this same size hint.
    const QSize expandedHint = section->sizeHint();
    QTest::mouseClick(section->arrowButton, Qt::LeftButton);
    EXPECT_FALSE(section->expanded);
    EXPECT_FALSE(section->body->isVisible());
    EXPECT_EQ(section->arrowButton->arrowType(), Qt::RightArrow);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the new state, which is false after the first click.
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    QTest::mouseClick(section->arrowButton, Qt::LeftButton);
    EXPECT_TRUE(section->body->isVisible());
    EXPECT_EQ(section->arrowButton->arrowType(), Qt::DownArrow);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(section->sizeHint(), expandedHint);
}

TEST_F(Section, ClickOnTitleToggles)
{
    QTest::mouseClick(section->titleLabel, Qt::LeftButton, {},
                      section->titleLabel->rect().center());
    EXPECT_FALSE(section->expanded);
    // A point 20 pixels in from the header's right end, away from the title, also toggles.
    QTest::mouseClick(section->header, Qt::LeftButton, {}, QPoint(section->header->width() - 20, 15));
    EXPECT_TRUE(section->expanded);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(Section, CheckBoxInTheHeaderChangesOnlyItself)
{
    auto* check = new QCheckBox(section->header);
    section->header->layout()->addWidget(check);
    // Sizing the host and processing events give the check box its geometry before it is clicked
    // at its centre.
    host.adjustSize();
    QApplication::processEvents();
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() / 2, check->height() / 2));
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(section->expanded);
    // Even a release that reaches the header over the check box is left to it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(check->geometry().center()),
                        QPointF(section->header->mapToGlobal(check->geometry().center())),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The release is sent straight to the header, bypassing the check box. Neither a toggle nor a
    // signal may follow.
    QApplication::sendEvent(section->header, &release);
    EXPECT_TRUE(section->expanded);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Section, TitleIsPlainText)
{
    // Markup set after construction is still shown as text.
    section->titleLabel->setText(QStringLiteral("<b>My preset</b>"));
    EXPECT_EQ(section->titleLabel->textFormat(), Qt::PlainText);
}

TEST(SpeechBubble, WithoutTailTheBodyFillsTheHeight)
{
    SpeechBubble bubble(nullptr, SpeechBubble::NoTail, 15);
    bubble.resize(300, 120);
    int left, top, right, bottom;
    bubble.layout()->getContentsMargins(&left, &top, &right, &bottom);
    // Without a tail the bottom margin is 14, and the outline reaches 119.5 in a 120-pixel height,
    // half a pixel inside the edge.
    EXPECT_EQ(bottom, 14);
    const QRectF box = bubble.outline().boundingRect();
    EXPECT_NEAR(box.bottom(), 119.5, 0.01);
    EXPECT_EQ(bubble.label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(bubble.label->wordWrap());
}

TEST(SpeechBubble, TailSidesPutTheTipOnTheBottomEdge)
{
    struct Case {
        int side;
        double tipX;
    };
    // The tips sit 25 pixels in from the right or left edge of the 300-pixel width, or at its
    // middle.
    const Case cases[] = {{SpeechBubble::TailRight, 300 - 25},
                          {SpeechBubble::TailLeft, 25},
                          {SpeechBubble::TailCentre, 150}};
    for (const Case& c : cases) {
        SpeechBubble bubble(nullptr, c.side, 15);
        bubble.resize(300, 120);
        int left, top, right, bottom;
        bubble.layout()->getContentsMargins(&left, &top, &right, &bottom);
        // The tail adds 20 to the bottom margin, 34 instead of 14, and the outline reaches the
        // full 120.
        EXPECT_EQ(bottom, 34);
        const QPainterPath path = bubble.outline();
        EXPECT_NEAR(path.boundingRect().bottom(), 120.0, 0.01) << c.side;
        // The bottom 20 pixels hold only the tail: near the tip, but not far to its side.
        EXPECT_TRUE(path.contains(QPointF(c.tipX, 115))) << c.side;
        // The probe point lies 80 pixels from the tip: toward the middle for the edge tails and to
        // the left for the centre one, so at 105, 195 and 70.
        const double away = c.tipX < 150 ? c.tipX + 80 : c.tipX - 80;
        EXPECT_FALSE(path.contains(QPointF(away, 110))) << c.side;
    }
}

TEST(ToggleSwitch, PressFlipsAndCallsBackWithTheNewState)
{
    std::vector<bool> calls;
    // The callback records each new state in order.
    ToggleSwitch toggle(false, [&](bool on) { calls.push_back(on); });
    EXPECT_EQ(toggle.size(), QSize(52, 28));
    press(&toggle, QPointF(10, 10));
    // A right-button press flips the switch as well, back to off.
    press(&toggle, QPointF(10, 10), Qt::RightButton);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.checked);
}

TEST(ToggleSwitch, WithoutCallbackStillFlipsAndRepaints)
{
    ToggleSwitch toggle(true, nullptr);
    const QImage on = paint(&toggle);
    press(&toggle, QPointF(10, 10));
    EXPECT_FALSE(toggle.checked);
    const QImage off = paint(&toggle);
    // The knob moved from the right (x 27..49) to the left (x 3..25).
    EXPECT_EQ(off.pixelColor(14, 14), QColor(Qt::white));
    EXPECT_NE(on.pixelColor(14, 14), QColor(Qt::white));
    EXPECT_EQ(on.pixelColor(38, 14), QColor(Qt::white));
}

TEST(ToggleSwitch, ThrowingCallbackDoesNotEscapeTheEvent)
{
    // The exception from the callback stays inside the press, and the switch has still flipped on.
    ToggleSwitch toggle(false, [](bool) { throw std::runtime_error("owner failed"); });
    EXPECT_NO_THROW(press(&toggle, QPointF(10, 10)));
    EXPECT_TRUE(toggle.checked);
}
