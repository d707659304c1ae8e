#pragma once

#include "quenmark/core/tab_interfaces.h"

namespace quenmark {

// The rules of a test window's tab view: the "Data" and "Image" tabs, the
// "Results" tab added once on demand, and, when the user goes from one of the
// Data and Image tabs to the other, carrying the graph channel, the first
// selection row and the current time across so both show the same moment. The
// window (CQuenmarkView) derives from it and provides the tabs.
class CQuenmarkViewCore
{
public:
    virtual ~CQuenmarkViewCore() = default;

    // Adds the Results tab the first time, hands it one axis's results and
    // shows it when `activate`.
    void ShowAxisResults(int model, const MaterialResults& results, int axis, const CurveFitList& fits,
                         bool activate);
    // The Data tab to the front (before the material modelling starts there).
    void ShowDataTab();
    // The tab at `index` has become the current one.
    void OnActivateView(int index);

    virtual IDataTab* GetDataView() const = 0;
    virtual IImageTab* GetImageView() const = 0;
    // Null until the Results tab exists.
    virtual IResultsTab* GetResultsView() const = 0;

    int m_ImageTab = -1;
    int m_DataTab = -1;
    int m_ResultsTab = -1;
    // Set when the Results tab is shown: the next change to Data or Image does not carry anything over.
    bool m_FromResults = false;

protected:
    // Adds the "Results" tab; its index.
    virtual int CreateResultsTab() = 0;
    virtual void ActivateTab(int index) = 0;
};

} // namespace quenmark
