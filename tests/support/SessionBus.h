#pragma once

#include <QDBusConnection>
#include <QtGlobal>

#include <gtest/gtest.h>

// Tests that talk to a desktop service need a session bus of their own (they
// run under dbus-run-session as separate ctest entries). Without one they
// skip, and ctest shows the entry as skipped; on CI (CI=true) a missing bus
// fails instead, so the run cannot pass without them.
inline bool SessionBusRequired()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The text ctest looks for to mark an entry skipped (SKIP_REGULAR_EXPRESSION).
#define NIMBOLO_NO_SESSION_BUS "no session bus: run under dbus-run-session (package dbus-daemon)"

#define REQUIRE_SESSION_BUS()                                                                                \
    if (!QDBusConnection::sessionBus().isConnected()) {                                                      \
        if (SessionBusRequired()) {                                                                          \
            FAIL() << "CI=true and the session bus is missing: install dbus-daemon (dbus-run-session)";      \
        }                                                                                                    \
        GTEST_SKIP() << NIMBOLO_NO_SESSION_BUS;                                                              \
    }                                                                                                        \
    static_assert(true)
