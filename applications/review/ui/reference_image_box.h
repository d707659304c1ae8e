#pragma once

#include <QGroupBox>

class QListWidget;

namespace orbisk {
class UiService;
}

namespace review {

class ReviewDocument;

// The "Reference Image" group of the review settings dialogs: the chosen
// image's name and "Set". The choice reaches the document only when the
// dialog applies it.
class ReferenceImageBox : public QGroupBox
{
public:
    ReferenceImageBox(ReviewDocument& document, QWidget* parent);

    // Takes the first image selected in the browser; none selected leaves the choice as it is.
    void OnSet();
    int Pending() const { return m_Pending; }
    QListWidget* Names() const { return m_Names; }
    // Says so when no image is chosen; the dialog applies its other settings all the same.
    void WarnWhenMissing(orbisk::UiService& ui) const;

private:
    void Show(int index);

    ReviewDocument& m_Document;
    int m_Pending;
    QListWidget* m_Names;
};

} // namespace review
