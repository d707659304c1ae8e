#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

namespace controls {

// A progress bar that paints its own blocks (or a smooth fill) and the time
// remaining, estimated from the time since the bar was made. The text reads
// across the fill: highlight text over the filled part, window text beyond.
class TProgressTimeToComplete : public QProgressBar
{
    Q_OBJECT
public:
    explicit TProgressTimeToComplete(bool smooth, QWidget* parent = nullptr);

    // The remaining-time text painted now (empty up to 2 %).
    QString RemainingText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_Smooth;
    // A steady clock: the estimate must count real time, not CPU time.
    QElapsedTimer m_Started;
};

} // namespace controls
