#pragma once

#include "quenmark/core/tab_interfaces.h"

#include <QWidget>

namespace quenmark {

class CQuenmarkDoc;

// The Image tab until the image analysis is built: it says what images the
// test has. It has no image, graph or selection of its own yet.
class ImageTab final : public QWidget, public IImageTab
{
    Q_OBJECT
public:
    ImageTab(const CQuenmarkDoc& document, QWidget* parent = nullptr);

    double GetCurrentTime() const override { return -1; }
    std::string GetGraphChannelName() const override { return {}; }
    void SelectGraphChannel(const std::string&) override {}
    void OnAxisSelChange() override {}
    void SetGraphMarkerTime(double) override {}
    void SelectImageAtTime(double) override {}
    std::optional<DataSelection> GetSelectionRow(int) const override { return std::nullopt; }
    void SetSelectionRow(const DataSelection&, int) override {}
    void SetRowVisible(int, bool) override {}
    void RequestFullRedraw() override { update(); }
};

} // namespace quenmark
