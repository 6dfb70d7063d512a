#pragma once
// A 52 x 28 on/off switch. A press flips it; the callback is the only notification.

#include <QWidget>

#include <functional>

namespace Kelvora {

class ToggleSwitch : public QWidget {
public:
    ToggleSwitch(bool checked, std::function<void(bool)> callback, QWidget* parent = nullptr);

    bool isChecked() const { return checked; }

    bool checked = false;
    std::function<void(bool)> callback;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Kelvora
