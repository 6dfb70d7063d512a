#pragma once
// A titled section with a gradient header whose arrow (or title) shows or hides the body.
// Owners put widgets into the header's layout and give the body a layout.

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace Kelvora {

class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    explicit CollapsibleSection(const QString& title, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded; }
    void toggle();

    QFrame* header = nullptr;
    QToolButton* arrowButton = nullptr;
    QLabel* titleLabel = nullptr;
    QWidget* body = nullptr;
    bool expanded = true;

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Kelvora
