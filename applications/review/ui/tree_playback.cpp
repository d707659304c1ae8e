/*
 * Steps the selection of a tree's images, on a timer or by hand. Play sets the timer's period and
 * prepares the model, then each timeout runs Tick, which reads the step and loop boxes afresh.
 * Manual steps stop the timer first, so the two never compete for the selection.
 */
#include "review/ui/tree_playback.h"

#include "controls/simple_tree_ctrl.h"
#include "review/image_tree.h"

#include <QCheckBox>
#include <QSpinBox>

#include <algorithm>

namespace review {

TreePlayback::TreePlayback(const Controls& controls, std::function<void(unsigned)> rateChosen)
    : m_Controls(controls), m_RateChosen(std::move(rateChosen))
{
    m_Timer.setTimerType(Qt::PreciseTimer);
    // The lambda holds `this`; the connection ends with m_Timer, a member, so it cannot outlive
    // the object.
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
}

void TreePlayback::Play()
{
    const QSpinBox& rateBox = *m_Controls.rate;
    const auto rate = static_cast<unsigned>(std::clamp(rateBox.value(), rateBox.minimum(), rateBox.maximum()));
    m_RateChosen(rate);
    controls::TreeStepModel& model = m_Controls.tree->Model();
    model.PreparePlayback(m_Controls.step->value(), m_Controls.loop->isChecked(), model.FlatMode());
    m_Timer.start(PlaybackPeriodMs(rate));
}

void TreePlayback::Stop()
{
    m_Timer.stop();
}

void TreePlayback::Tick()
{
    controls::TreeStepModel& model = m_Controls.tree->Model();
    // Playback runs forward only; a negative result from the model ends it.
    if (model.StepSelection(m_Controls.step->value(), m_Controls.loop->isChecked(), true, model.FlatMode()) < 0)
        Stop();
}

void TreePlayback::StepImages(bool forward)
{
    Stop();
    controls::TreeStepModel& model = m_Controls.tree->Model();
    model.StepSelection(m_Controls.step->value(), m_Controls.loop->isChecked(), forward, model.FlatMode());
}

void TreePlayback::StepCycle(bool forward)
{
    Stop();
    m_Controls.tree->Model().StepCycle(forward);
}

void TreePlayback::ChangeRate(int change)
{
    Stop();
    // The spin box keeps the rate within its range.
    m_Controls.rate->setValue(m_Controls.rate->value() + change);
    // Play reads the box again, so +1 at the maximum restarts playback at the same rate.
    Play();
}

} // namespace review
