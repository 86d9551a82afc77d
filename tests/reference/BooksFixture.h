// What the reference books' tests share: the shared data module on a fresh registry with a
// logged-in session's owner values, refusals caught as their message, and typing as a user types
// (one key event per character, Cyrillic included).
#pragma once

#include "../support/TestModule.h"

#include <QTest>
#include <QWidget>

namespace books {

struct Module : TestModule {
    Module() : TestModule(QDate(2026, 12, 13)) {}
};

// Runs `work` and returns the refusal's message (empty when nothing was refused).
template <typename F> QString refusal(F work) {
    try {
        work();
    } catch (const data::Refusal& r) {
        return r.message();
    }
    return {};
}

inline void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace books
