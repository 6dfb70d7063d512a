#pragma once
// Helpers for the panels that work on a real settings store in a temporary folder: making
// its saves fail, and watching for the warnings that a failed save shows.

#include "settings/SettingsStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <filesystem>

namespace KelvoraTest {

// While it lives every save of the store fails at its first step: the lock file cannot
// be opened where a folder of that name stands. Loads still read the file.
class FailingSaves {
public:
    explicit FailingSaves(const Kelvora::SettingsStore& store) : path_(store.lockPath())
    {
        std::filesystem::remove(path_); // left by earlier saves; no other process uses it
        std::filesystem::create_directories(path_);
    }
    ~FailingSaves() { std::filesystem::remove_all(path_); }
    FailingSaves(const FailingSaves&) = delete;
    FailingSaves& operator=(const FailingSaves&) = delete;

private:
    std::filesystem::path path_;
};

// Accepts every message box that opens while it lives and keeps its text, so that a test
// can count warnings (and an unexpected one cannot block the suite).
class MessageBoxWatch {
public:
    MessageBoxWatch()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer_.start();
    }

    QStringList texts;

private:
    QTimer timer_;
};

} // namespace KelvoraTest
