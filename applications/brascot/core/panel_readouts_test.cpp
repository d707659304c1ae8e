/*
 * Pins down how PanelReadouts turns a code and its text into a field and a shown string, and how
 * PanelLog rewrites and counts line breaks. Most cases build a PanelMachine, pass it to a
 * PanelReadouts for one panel kind and compare what Interpret returns. An empty optional means the
 * panel ignores the code. Interpret remembers a lost link and PanelLog keeps a running count, so
 * the tests of those two reuse one object across calls, where the order of the calls matters.
 */
#include "brascot/core/panel_readouts.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

// One row of the conversion table: `code` and `text` go in, `field` and `shown` must come out.
// `shown` is compared character by character, so decimals and leading spaces count.
struct ReadoutCase
{
    const char* name;
    PanelKind kind;
    int code;
    const char* text;
    PanelField field;
    const char* shown;
};

// The machine for the whole conversion table, chosen so that each scaled code gives a result
// unlike its raw text. Two load decimals turn 12340 into 12.34, a third code other than 1 keeps
// the division of axis-2 positions by 1000, and an image scale of 2 halves widths, so 25 becomes
// 12.5.
PanelMachine TwoAxisGen2()
{
    PanelMachine machine;
    machine.gen2 = true;
    machine.loadDecimals = 2; // load cell 1 of capacity 1000 (10 N)
    machine.thirdCode = 0;
    machine.imageScale = 2.0;
    return machine;
}

TEST(PanelReadoutsTest, EachCodeGoesToItsFieldConverted)
{
    // The same code can land in different fields: 'J' is the axis-2 load on the two-axis panel but
    // the pressure on the three-axis and artery panels. 'M' is formatted with "% .1f", which puts
    // a space where a minus sign would stand, hence " 12.5" next to "-12.5". The position 12345
    // shows as 12.345 under P but as 12.3 under R, which keeps one decimal when axis 2 is not in
    // millilitres.
    const ReadoutCase cases[] = {
        {"generic temperature, not connected low", PanelKind::Generic, ',', "0.5", PanelField::Temperature,
         "NC"},
        {"generic temperature, not connected high", PanelKind::Generic, ',', "250", PanelField::Temperature,
         "NC"},
        {"generic temperature", PanelKind::Generic, ',', "37.0", PanelField::Temperature, "37.0"},
        {"generic force X raw", PanelKind::Generic, '/', "1234", PanelField::Load1, "1234"},
        {"generic size Y raw", PanelKind::Generic, '3', "5500", PanelField::Position2, "5500"},
        {"generic shutter raw", PanelKind::Generic, '+', "12.5", PanelField::Shutter, "12.5"},
        {"two-axis load L", PanelKind::TwoAxis, '/', "12340", PanelField::Load1, "12.34"},
        {"two-axis axis-2 load L", PanelKind::TwoAxis, '0', "-500", PanelField::Load2, "-0.50"},
        {"two-axis position P", PanelKind::TwoAxis, '2', "12345", PanelField::Position1, "12.345"},
        {"two-axis axis-2 position R", PanelKind::TwoAxis, '3', "12345", PanelField::Position2, "12.3"},
        {"two-axis axis-2 load K", PanelKind::TwoAxis, 'J', "1500", PanelField::Load2, "1.50"},
        {"two-axis axis-2 position S", PanelKind::TwoAxis, 'M', "25", PanelField::Position2, " 12.5"},
        {"two-axis raw position", PanelKind::TwoAxis, 'F', "7", PanelField::Position1, "7"},
        {"three-axis pressure K", PanelKind::ThreeAxis, 'J', "1500", PanelField::Pressure, "1.50"},
        {"three-axis dilation width S", PanelKind::ThreeAxis, 'M', "-25", PanelField::DilationWidth, "-12.5"},
        {"three-axis dilation width raw", PanelKind::ThreeAxis, 'L', "88", PanelField::DilationWidth, "88"},
        {"artery torque raw", PanelKind::Artery, 'I', "3.5", PanelField::Load2, "3.5"},
        {"artery pressure K", PanelKind::Artery, 'J', "13332", PanelField::Pressure, "13.33"},
        {"uni force L", PanelKind::Uni, '/', "2500", PanelField::Load1, "2.50"},
        {"uni size P", PanelKind::Uni, '2', "26700", PanelField::Position1, "26.700"},
    };
    for (const ReadoutCase& c : cases) {
        // A fresh object for each row, so no state passes from one row to the next.
        PanelReadouts readouts(c.kind, TwoAxisGen2());
        const std::optional<PanelReadout> readout = readouts.Interpret(c.code, c.text);
        // ASSERT rather than EXPECT: the lines below dereference the optional, which is undefined
        // when it is empty.
        ASSERT_TRUE(readout) << c.name;
        EXPECT_EQ(readout->field, c.field) << c.name;
        EXPECT_EQ(readout->text, c.shown) << c.name;
    }
}

TEST(PanelReadoutsTest, UnknownCodesChangeNothing)
{
    const PanelMachine machine;
    for (PanelKind kind :
         {PanelKind::Generic, PanelKind::TwoAxis, PanelKind::ThreeAxis, PanelKind::Artery, PanelKind::Uni}) {
        PanelReadouts readouts(kind, machine);
        // '4', '5' and '6' are command flags that go through ApplyCommandFlag, so Interpret must
        // leave them alone on every panel kind.
        for (int code : {int{'x'}, int{'1'}, int{'4'}, int{'5'}, int{'6'}, 0})
            EXPECT_FALSE(readouts.Interpret(code, "1")) << static_cast<int>(kind) << ' ' << code;
    }
    // These three codes are known to other panels, which shows that the table is chosen by panel
    // kind and not shared.
    EXPECT_FALSE(PanelReadouts(PanelKind::Generic, machine).Interpret('J', "1"));
    EXPECT_FALSE(PanelReadouts(PanelKind::Artery, machine).Interpret('/', "1"));
    EXPECT_FALSE(PanelReadouts(PanelKind::Uni, machine).Interpret('0', "1"));
}

TEST(PanelReadoutsTest, ConversionsFollowTheMachine)
{
    PanelMachine machine; // no controller: three load decimals, not gen2
    // PanelReadouts keeps its own copy of the machine, so the changes to `machine` further down do
    // not reach `plain`; each later check builds a new object.
    PanelReadouts plain(PanelKind::TwoAxis, machine);
    EXPECT_EQ(plain.Interpret('/', "12340")->text, "12.340");
    // Without a second-generation scale the image width stays in pixels.
    EXPECT_EQ(plain.Interpret('M', "25")->text, "25");

    // With a third code of 1 the value is not divided by 1000, and the millilitre axis asks for
    // three decimals, so 1234 becomes 1234.000 and not 1.234.
    machine.thirdCode = 1;
    machine.axis2PositionInMillilitres = true;
    EXPECT_EQ(PanelReadouts(PanelKind::TwoAxis, machine).Interpret('3', "1234")->text, "1234.000");

    machine.gen2 = true;
    machine.imageScale = 0; // never read: no division by it
    EXPECT_EQ(PanelReadouts(PanelKind::ThreeAxis, machine).Interpret('M', "25")->text, "25");
}

TEST(PanelReadoutsTest, TemperatureAndFocusCarryTheirValues)
{
    PanelReadouts generic(PanelKind::Generic, {});
    const std::optional<PanelReadout> temperature = generic.Interpret(',', "37.6");
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->kind, PanelReadout::Kind::Temperature);
    // The number travels beside the text because the warning dot is decided from `value`, not from
    // the formatted string.
    EXPECT_DOUBLE_EQ(temperature->value, 37.6);

    const std::optional<PanelReadout> focus = PanelReadouts(PanelKind::Uni, {}).Interpret('N', "42");
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->kind, PanelReadout::Kind::Focus);
    EXPECT_EQ(focus->value, 42);
    // Focus belongs to the panel kind as well: the code that moved it on the Uni panel gives
    // nothing here.
    EXPECT_FALSE(generic.Interpret('N', "42"));
}

// Once the controller's link is lost its text fills the machine's fields,
// and the machine's values that still come are not shown; the temperature,
// which may come from a heater of its own, still is.
TEST(PanelReadoutsTest, ALostLinkStopsTheMachinesValues)
{
    PanelReadouts readouts(PanelKind::TwoAxis, TwoAxisGen2());
    // Shows that the load is accepted while the link is up, so the refusals below can only come
    // from the lost link.
    ASSERT_TRUE(readouts.Interpret('/', "1000"));
    const std::optional<PanelReadout> lost = readouts.Interpret(kReadoutLinkLost, "No link");
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind, PanelReadout::Kind::LinkLost);
    EXPECT_EQ(lost->text, "No link");
    // These are codes the two-axis panel converts in the table test above; after the loss each
    // must return nothing.
    for (int code : {int{'/'}, int{'0'}, int{'2'}, int{'3'}, int{'J'}, int{'M'}})
        EXPECT_FALSE(readouts.Interpret(code, "1")) << code;
    EXPECT_TRUE(readouts.Interpret(',', "37.0"));
    EXPECT_TRUE(PanelReadouts::IsMachineField(PanelField::Position2));
    EXPECT_FALSE(PanelReadouts::IsMachineField(PanelField::Temperature));
}

TEST(PanelLogTest, LineFeedsBecomeCarriageReturnLineFeedsAndAreCounted)
{
    // One log takes all three appends, so the count runs on: 2 after the first, still 2 after the
    // text without a break, 4 after the last.
    PanelLog log;
    EXPECT_EQ(log.Append("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(log.LineCount(), 2);
    EXPECT_EQ(log.Append("no break"), "no break");
    EXPECT_EQ(log.Append("\nc\n"), "\r\nc\r\n");
    EXPECT_EQ(log.LineCount(), 4);
}

TEST(PanelLogTest, TheStatusLineIsTheLastLineThatSaysSomething)
{
    // Pairs of appended text and expected status line. Lines of nothing but blanks, tabs or
    // carriage returns are passed over from the end, and the "\r" of a "\r\n" is trimmed with the
    // other white space. An empty result tells the bar to keep its line.
    const std::pair<const char*, const char*> cases[] = {
        {"Load Cells Zeroed\n", "Load Cells Zeroed"},
        {"\nSampling Finished\nFINISHED TEST\n", "FINISHED TEST"},
        {"Mon Dec-14-2026 04:40:25.545\n\n  \n", "Mon Dec-14-2026 04:40:25.545"},
        {"  indented\r\n", "indented"},
        {"no break", "no break"},
        {"\n", ""},
        {" \t\r\n\n", ""},
        {"", ""},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(PanelLog::StatusLine(text), line) << text;
}

} // namespace
} // namespace brascot
