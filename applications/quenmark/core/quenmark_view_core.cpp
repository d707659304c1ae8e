/*
 * Creates the results tab on demand and copies channel, selection row and time between the other
 * two tabs when one of them comes to the front. m_FromResults is the only memory between
 * activations.
 */
#include "quenmark/core/quenmark_view_core.h"

namespace quenmark {

void CQuenmarkViewCore::ShowAxisResults(int model, const MaterialResults& results, int axis,
                                        const CurveFitList& fits, bool activate)
{
    if (m_ResultsTab == -1)
        m_ResultsTab = CreateResultsTab();
    if (IResultsTab* view = GetResultsView())
        view->AddAxisResults(model, results, axis, fits);
    if (activate)
        ActivateTab(m_ResultsTab);
}

void CQuenmarkViewCore::ShowDataTab()
{
    ActivateTab(m_DataTab);
}

void CQuenmarkViewCore::OnActivateView(int index)
{
    IDataTab* data = GetDataView();
    IImageTab* image = GetImageView();
    if (!data || !image)
        return;
    if (index == m_DataTab) {
        const double time = image->GetCurrentTime();
        // A time of -1 means that there is no current image, so there is nothing to carry.
        if (time != -1 && !m_FromResults) {
            data->SelectGraphChannel(image->GetGraphChannelName());
            if (const auto selection = image->GetSelectionRow(1))
                data->SetSelectionRow(*selection, 1);
            data->OnAxisSelChange();
            data->SetCurrentTime(time);
        }
        m_FromResults = false;
    } else if (index == m_ImageTab) {
        // The flag stays set here and is cleared by the Data tab, so going Results, Image, Data
        // copies nothing at either step.
        if (m_FromResults)
            return;
        image->SelectGraphChannel(data->GetGraphChannelName(0));
        if (const auto selection = data->GetSelectionRow(1)) {
            image->SetSelectionRow(*selection, 1);
            image->SetRowVisible(1, true);
        }
        image->OnAxisSelChange();
        const double time = data->GetCurrentTime();
        image->SetGraphMarkerTime(time);
        // Without the -1 test, an index of -1 would match a Results tab not yet created.
        image->SelectImageAtTime(time);
    } else if (index == m_ResultsTab && index != -1) {
        m_FromResults = true;
    }
}

} // namespace quenmark
