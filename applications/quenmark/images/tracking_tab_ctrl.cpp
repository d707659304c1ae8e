/*
 * Puts the feature and edge tracking pages into one tab widget that opens on the first, and passes
 * the web camera mode on to both, so that the two pages stay in step.
 */
#include "quenmark/images/tracking_tab_ctrl.h"

#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/feature_tracking_tab.h"

namespace quenmark {

TrackingTabCtrl::TrackingTabCtrl(review::TreeImageDocument& document, FeatureTrackingHost& host,
                                 orbisk::UiService& ui, QWidget* parent)
    : QTabWidget(parent), m_Feature(new FeatureTrackingTab(document, host, ui, this)),
      m_Edge(new EdgeTrackingTab(ui, this))
{
    addTab(m_Feature, QStringLiteral("Feature Tracking"));
    addTab(m_Edge, QStringLiteral("Edge Tracking"));
    setCurrentIndex(0);
}

void TrackingTabCtrl::SetWebCamMode(bool webCam)
{
    m_Feature->SetWebCamMode(webCam);
    m_Edge->SetWebCamMode(webCam);
}

} // namespace quenmark
