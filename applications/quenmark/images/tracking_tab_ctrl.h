#pragma once

#include <QTabWidget>

namespace orbisk {
class UiService;
}
namespace review {
class TreeImageDocument;
}

namespace quenmark {

class EdgeTrackingTab;
class FeatureTrackingHost;
class FeatureTrackingTab;

// The image tab's tracking pages: "Feature Tracking" and "Edge Tracking".
class TrackingTabCtrl final : public QTabWidget
{
    Q_OBJECT
public:
    TrackingTabCtrl(review::TreeImageDocument& document, FeatureTrackingHost& host, orbisk::UiService& ui,
                    QWidget* parent = nullptr);

    // A web camera's test: neither page can be used.
    void SetWebCamMode(bool webCam);
    FeatureTrackingTab& GetFeatureTrackingTab() const { return *m_Feature; }
    EdgeTrackingTab& GetEdgeTrackingTab() const { return *m_Edge; }

private:
    FeatureTrackingTab* m_Feature;
    EdgeTrackingTab* m_Edge;
};

} // namespace quenmark
