#pragma once

#include <QTimer>

#include <functional>

class QCheckBox;
class QSpinBox;

namespace controls {
class CSimpleTreeCtrl;
}

namespace review {

// Playback of a tree's images on a timer. The rate, the step ("Play Every")
// and the loop box are read when playback starts or steps; the rate stays
// within its spin box's range.
class TreePlayback
{
public:
    struct Controls
    {
        controls::CSimpleTreeCtrl* tree = nullptr;
        QSpinBox* rate = nullptr;
        QSpinBox* step = nullptr;
        QCheckBox* loop = nullptr;
    };
    // `rateChosen` keeps the rate each time playback starts.
    TreePlayback(const Controls& controls, std::function<void(unsigned)> rateChosen);

    void Play();
    void Stop();
    // One tick of the timer: the next image, or the end of playback.
    void Tick();
    void StepImages(bool forward);
    void StepCycle(bool forward);
    // One rate step, then playback (also from stopped).
    void ChangeRate(int change);
    bool IsPlaying() const { return m_Timer.isActive(); }
    int PeriodMs() const { return m_Timer.interval(); }

private:
    Controls m_Controls;
    std::function<void(unsigned)> m_RateChosen;
    QTimer m_Timer;
};

} // namespace review
