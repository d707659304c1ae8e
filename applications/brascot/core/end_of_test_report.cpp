#include "brascot/core/end_of_test_report.h"

#include "collections/collect_veltrane_tamplor.h"

#include <string>

namespace brascot {
namespace {

struct Ending
{
    const char* text;
    uint32_t icon;
};

Ending EndingOf(int32_t stopReason)
{
    switch (stopReason) {
    case 0:
        return {"Test has been Successfully Completed.\n", orbisk::MB_ICONINFORMATION};
    case 2:
        return {"Emergency Stop has been pressed.\nTest has been Stopped.\n", orbisk::MB_ICONERROR};
    case 3:
        return {"Force Range Limit Reached.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING};
    case 4:
        return {"Displacement Range Limit Reached.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING};
    case 5:
        return {"Actuator Stroke Limit Reached.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING};
    case 6:
        return {"Controller Error.\nTest has been Stopped.\n", orbisk::MB_ICONERROR};
    case 7:
        return {"Controller Communication Error.\nTest has been Stopped.\n", orbisk::MB_ICONERROR};
    case 8:
        return {"Image Strain Tracking Error.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING};
    default:
        return {"Test has been Successfully Stopped.\n", orbisk::MB_ICONINFORMATION};
    }
}

std::string Count(int64_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Button-text slots of the message box: Cancel, No and Yes.
constexpr size_t kCancelSlot = 1;
constexpr size_t kNoSlot = 9;
constexpr size_t kYesSlot = 17;

} // namespace

orbisk::MessageBoxRequest EndOfTestReport(int32_t stopReason, bool unsavedChanges, const RunSummary& run,
                                          const std::string& why,
                                          const std::vector<std::string>& accessoryFaults, bool offerNewTest)
{
    // Past the table's reasons only the run can say what ended it; a
    // controller's error names the device and what failed, which the table's
    // text does not.
    const bool pastTable = stopReason > 8;
    const bool controllerError = stopReason == 6 || stopReason == 7;
    const bool told = !why.empty() && (pastTable || controllerError);
    // A micro run whose force left its tolerance in a hold, or did not come
    // back down in a release, went to its end all the same: it was not
    // stopped, nor a success. An end past the table is the run's own fault,
    // told or not: never a success.
    const Ending ownEnding =
        stopReason == orbisk::CollectVeltraneTamplor::kEndNotHeld
            ? Ending{"Test has been Completed Out of Tolerance.\n", orbisk::MB_ICONWARNING}
        : stopReason == orbisk::CollectVeltraneTamplor::kEndNotReleased
            ? Ending{"Test has been Completed without Releasing the Specimen.\n", orbisk::MB_ICONWARNING}
            : Ending{"Test has been Stopped.\n", orbisk::MB_ICONERROR};
    const Ending ending = pastTable ? ownEnding : EndingOf(stopReason);
    orbisk::MessageBoxRequest request;
    request.text = ending.text;
    if (told)
        request.text += why + "\n";
    for (const std::string& fault : accessoryFaults)
        request.text += "Warning: the test went on without " + fault + "\n";
    if (run.lostSampleSlots > 0)
        request.text += "Warning: " + orbisk::LostSampleSlotsText(run.lostSampleSlots) + "\n";
    if (unsavedChanges)
        request.text +=
            "\nThis test protocol contains unsaved changes.\nProtocol and Settings can be saved by "
            "pressing Save Template.\n";
    request.text += "\nTest Folder:\n" + run.folder.string() + "\n" + Count(run.dataRows, "Data Row") +
                    " and " + Count(run.images, "Image") + " Written.\n";
    request.caption = "End of Test";
    const uint32_t buttons =
        offerNewTest ? (unsavedChanges ? orbisk::MB_YESNOCANCEL : orbisk::MB_YESNO) | orbisk::MB_DEFBUTTON2
                     : (unsavedChanges ? orbisk::MB_OKCANCEL : orbisk::MB_OK);
    request.flags = buttons | ((!accessoryFaults.empty() || run.lostSampleSlots > 0) &&
                                       ending.icon == orbisk::MB_ICONINFORMATION
                                   ? orbisk::MB_ICONWARNING
                                   : ending.icon);
    request.replacementTexts.resize(kYesSlot + 1);
    if (offerNewTest) {
        request.replacementTexts[kYesSlot] = "Start a New Test";
        request.replacementTexts[kNoSlot] = "OK";
    }
    if (unsavedChanges)
        request.replacementTexts[kCancelSlot] = "Save Template";
    return request;
}

} // namespace brascot
