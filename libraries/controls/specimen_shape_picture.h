#pragma once

#include <QWidget>

namespace controls {

// The picture of the specimen's shape beside the dimensions dialogs' fields
// (see SpecimenShapeFigure): 188 x 178 pixels at 96 dots per inch, scaled by
// the screen's dots per inch.
class SpecimenShapePicture : public QWidget
{
public:
    explicit SpecimenShapePicture(QWidget* parent = nullptr);

    void SetShape(int shape);
    int Shape() const { return m_Shape; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_Shape = 0;
};

} // namespace controls
