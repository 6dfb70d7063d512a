/*
 * Builds a header frame holding an arrow button, a plain-text title and a stretch, stacked with no
 * gap above a body widget. The arrow's click and a mouse release on the header both call toggle.
 * toggle flips expanded, shows or hides the body, swaps the arrow between down and right, and
 * emits expandedChanged. The section starts expanded, which matches the down arrow set here.
 */
#include "ui/widgets/CollapsibleSection.h"
#include "ui/QtCompat.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace Kelvora {

namespace {

// Each style sheet selects by object name, so it styles only the frame or body named below and not
// the widgets an owner later puts inside them.
const char* const kHeaderStyle =
    "QFrame#sectionHeader {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 "
    "#4ECDC4, stop:1 #06D6A0);  border-radius: 8px;  border: 1px solid rgba(78,205,196,180);}";
const char* const kArrowStyle =
    "QToolButton {  background: transparent; border: none;  color: white; font-size: 10pt; }"
    "QToolButton:hover {  background: rgba(255,255,255,30); border-radius: 4px; }";
const char* const kTitleStyle =
    "QLabel { color: white; font-size: 10pt; font-weight: bold; background: transparent; "
    "letter-spacing: 0.5px; }";
const char* const kBodyStyle =
    "QWidget#sectionBody {  background: rgba(240,252,250,200);  border: 1px solid "
    "rgba(78,205,196,100);  border-top: none;  border-bottom-left-radius: 8px;  "
    "border-bottom-right-radius: 8px;}";

} // namespace

CollapsibleSection::CollapsibleSection(const QString& title, QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header = new QFrame(this);
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setFixedHeight(30);
    header->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 8, 0);
    headerLayout->setSpacing(6);

    arrowButton = new QToolButton(header);
    arrowButton->setFixedSize(20, 20);
    arrowButton->setArrowType(Qt::DownArrow);
    arrowButton->setCursor(Qt::PointingHandCursor);
    arrowButton->setStyleSheet(QString::fromLatin1(kArrowStyle));

    titleLabel = new QLabel(title, header);
    // Section titles can carry preset names: never let them be read as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QString::fromLatin1(kTitleStyle));

    headerLayout->addWidget(arrowButton);
    headerLayout->addWidget(titleLabel);
    headerLayout->addStretch();
    layout->addWidget(header);

    body = new QWidget(this);
    body->setObjectName(QStringLiteral("sectionBody"));
    body->setStyleSheet(QString::fromLatin1(kBodyStyle));
    // A plain QWidget paints its style-sheet background and border only with this attribute;
    // without it the body would stay bare.
    body->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(body);

    connect(arrowButton, &QToolButton::clicked, this, &CollapsibleSection::toggle);
    // The filter makes a click on the title or on empty header space toggle too, not only a click
    // on the arrow.
    header->installEventFilter(this);
}

void CollapsibleSection::toggle()
{
    expanded = !expanded;
    body->setVisible(expanded);
    arrowButton->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    emit expandedChanged(expanded);
}

bool CollapsibleSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A button an owner put into the header (a check box) keeps its own click.
        QWidget* child = header->childAt(mousePosition(mouse).toPoint());
        // The arrow button is itself a QAbstractButton, so a release over it is left to its
        // clicked signal instead of toggling a second time.
        if (qobject_cast<QAbstractButton*>(child))
            return false;
        toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Kelvora
