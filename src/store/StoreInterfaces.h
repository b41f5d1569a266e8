#pragma once

#include "platform/EventPump.h"

#include <QString>

// The third panel of the main window's status bar, as the store and the
// receiver commands see it: they set or extend its text and ask for an
// immediate repaint (the window may be blocked in a wait loop meanwhile).
class StatusBarSink
{
public:
    virtual ~StatusBarSink() = default;
    virtual QString StatusText() const = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void RepaintStatusBar() = 0;
    // How far a long transfer has come, beside the text: done of total
    // bytes; total 0 takes the display away.
    virtual void ShowProgress(qint64 done, qint64 total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    void AppendStatusText(const QString& text) { SetStatusText(StatusText() + text); }
};

// A status panel that only keeps its text: for tests and for callers without
// a window.
class PlainStatusBar final : public StatusBarSink
{
public:
    QString StatusText() const override { return text_; }
    void SetStatusText(const QString& text) override { text_ = text; }
    void RepaintStatusBar() override { ++repaints_; }
    int Repaints() const { return repaints_; }

private:
    QString text_;
    int repaints_ = 0;
};
