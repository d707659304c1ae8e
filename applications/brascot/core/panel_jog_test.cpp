/*
 * Checks PanelJog through the exact sequence of posts it makes. A recorder stands in for the
 * controller: it stores what is posted and can be scripted to refuse, which drives the retry of
 * stops. Layouts come from MakePanelLayout, so the button ids, channels and default speeds
 * expected here depend on that function as well as on PanelJog.
 */
#include "brascot/core/panel_jog.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace brascot {
namespace {

struct Posted
{
    int channel;
    int speed;
    int direction;
    int independent;
    bool operator==(const Posted&) const = default;
};

// Records the posts; answers from a script (true once it runs out).
class JogRecorder
{
public:
    // The returned function holds a pointer to this recorder, so the recorder must stay in place
    // and outlive the PanelJog. The fixture's member does, as the tests keep their panels in local
    // variables.
    PanelJog::Post Poster()
    {
        return [this](int channel, int speed, uint8_t direction, uint8_t independent) {
            m_Posts.push_back({channel, speed, direction, independent});
            if (m_Answers.empty())
                return true;
            const bool answer = m_Answers.front();
            m_Answers.pop_front();
            return answer;
        };
    }
    std::vector<Posted> m_Posts;
    std::deque<bool> m_Answers;
};

class PanelJogTest : public ::testing::Test
{
protected:
    PanelJog Make(PanelKind kind, const PanelMachine& machine = {})
    {
        return PanelJog(MakePanelLayout(kind, machine), m_Recorder.Poster());
    }
    JogRecorder m_Recorder;
};

TEST_F(PanelJogTest, MirrorMatchingPressesThePartnerAndPairsTheMotors)
{
    PanelJog jog = Make(PanelKind::Generic);
    EXPECT_EQ(jog.Press(1517), (std::vector<int>{1517, 1516}));
    EXPECT_EQ(jog.HeldChannel(), 7);
    EXPECT_TRUE(jog.Release());
    // Read as channel, speed, direction, independent flag. The flag 0 marks a paired move. A stop
    // is speed 0 with direction 1, even after a jog in direction 0.
    EXPECT_EQ(m_Recorder.m_Posts, (std::vector<Posted>{{7, 5, 1, 0}, {7, 0, 1, 0}}));
    // The held channel stays: a later release repeats the stop.
    EXPECT_TRUE(jog.Release());
    EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{7, 0, 1, 0}));
}

TEST_F(PanelJogTest, IndependentModeMovesOneActuator)
{
    PanelJog jog = Make(PanelKind::Generic);
    jog.SetMode(1);
    jog.SetSpeeds({8, 1, 1});
    EXPECT_EQ(jog.Press(1518), std::vector<int>{1518});
    jog.Release();
    EXPECT_EQ(m_Recorder.m_Posts, (std::vector<Posted>{{5, 8, 0, 1}, {5, 0, 1, 1}}));
}

TEST_F(PanelJogTest, APressOutsideTheButtonsSendsNothingAndEndsTheRepeats)
{
    PanelJog jog = Make(PanelKind::Generic);
    jog.Press(1512);
    jog.Release();
    m_Recorder.m_Posts.clear();
    // Id 0 means the press hit no button. It clears the held channel, so the release after it has
    // nothing to stop.
    EXPECT_TRUE(jog.Press(0).empty());
    EXPECT_EQ(jog.HeldChannel(), -1);
    EXPECT_FALSE(jog.Release());
    EXPECT_TRUE(m_Recorder.m_Posts.empty());
}

TEST_F(PanelJogTest, CancelStopsOnlyAHold)
{
    PanelJog jog = Make(PanelKind::Uni);
    EXPECT_FALSE(jog.Cancel());
    jog.Press(1513);
    EXPECT_TRUE(jog.Cancel());
    EXPECT_FALSE(jog.IsHolding());
    EXPECT_FALSE(jog.Cancel());
    EXPECT_EQ(m_Recorder.m_Posts, (std::vector<Posted>{{4, 9, 0, 1}, {4, 0, 1, 1}}));
}

TEST_F(PanelJogTest, ARefusedStopIsPostedAgainOnEveryTickUntilTaken)
{
    PanelJog jog = Make(PanelKind::Generic);
    // The jog is taken; the stop is refused on release and on the first tick. The script is then
    // empty, so the second tick succeeds and the third finds nothing to post: one jog and three
    // stops.
    m_Recorder.m_Answers = {true, false, false};
    jog.Press(1514);
    jog.Release();
    EXPECT_TRUE(jog.HasPendingStop());
    jog.Tick();
    jog.Tick();
    EXPECT_FALSE(jog.HasPendingStop());
    jog.Tick();
    const Posted stop{6, 0, 1, 0};
    EXPECT_EQ(m_Recorder.m_Posts, (std::vector<Posted>{{6, 5, 0, 0}, stop, stop, stop}));

    // Two refused stops of different channels both go out.
    m_Recorder.m_Posts.clear();
    // Traced: jog 4 taken, stop 4 refused, jog 5 taken. The second release tries both waiting
    // stops, oldest first: 4 is refused again and 5 is taken. The tick then delivers 4. That makes
    // six posts, with the stop of 5 before the last stop of 4.
    m_Recorder.m_Answers = {true, false, true, false, true, true};
    jog.Press(1512); // 4
    jog.Release();   // refused
    jog.Press(1520); // 5
    jog.Release();   // refused
    jog.Tick();
    EXPECT_FALSE(jog.HasPendingStop());
    EXPECT_EQ(m_Recorder.m_Posts.size(), 6u);
    EXPECT_EQ(m_Recorder.m_Posts[4], (Posted{5, 0, 1, 0}));
    EXPECT_EQ(m_Recorder.m_Posts[5], (Posted{4, 0, 1, 0}));
}

TEST_F(PanelJogTest, APressWhileHoldingStopsTheFirstJog)
{
    PanelJog jog = Make(PanelKind::Uni);
    jog.Press(1512);
    jog.Press(1513);
    // The stop in the middle comes from the second Press, which cancels the running hold before it
    // posts its own jog.
    EXPECT_EQ(m_Recorder.m_Posts, (std::vector<Posted>{{4, 9, 1, 1}, {4, 0, 1, 1}, {4, 9, 0, 1}}));
}

TEST_F(PanelJogTest, SpeedsByButton)
{
    PanelMachine loadCell;
    loadCell.sylvaranLoadCell = true;
    // The artery load-cell variant: the rotation buttons send nothing.
    PanelJog artery = Make(PanelKind::Artery, loadCell);
    EXPECT_TRUE(artery.Press(1517).empty());
    // A press on a disabled or hidden button holds no channel, so its release posts no stop.
    EXPECT_FALSE(artery.Release());
    EXPECT_TRUE(m_Recorder.m_Posts.empty());

    // Rotation: the larger of the speed and 4, less 3.
    PanelJog rotation = Make(PanelKind::Artery);
    // Speeds 1 and 4 both come out as 1, the slowest move; 10 comes out as 7.
    for (auto [speed, expected] : {std::pair{1, 1}, {4, 1}, {7, 4}, {10, 7}}) {
        rotation.SetSpeeds({speed, 1, 1});
        rotation.Press(1516);
        EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{6, expected, 0, 1})) << speed;
        rotation.Release();
    }

    // Three axes: inflation at the third speed, the second axis at the second.
    PanelJog three = Make(PanelKind::ThreeAxis);
    three.SetSpeeds({9, 6, 3});
    // No release is needed between these presses: each one first posts the stop of the jog before
    // it, so the last post is the new jog.
    three.Press(1521);
    EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{5, 3, 1, 1}));
    three.Press(1524);
    EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{5, 3, 0, 1}));
    three.Press(1515);
    EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{6, 6, 0, 1}));
    three.Press(1512);
    EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{4, 9, 1, 1}));
    three.Release();

    // A speed outside 1 to 10 never reaches the controller.
    PanelJog uni = Make(PanelKind::Uni);
    uni.SetSpeeds({42, 0, 0});
    uni.Press(1512);
    // 42 is cut to 10 when the button is pressed, not when the speeds are set.
    EXPECT_EQ(m_Recorder.m_Posts.back().speed, 10);
}

TEST_F(PanelJogTest, TwoAxisPanelWithoutAnOpposedPairIsIndependent)
{
    PanelJog jog = Make(PanelKind::TwoAxis);
    // The small buttons of an opposed pair are hidden: pressing where they are sends nothing.
    EXPECT_TRUE(jog.Press(1524).empty());
    jog.Press(1512);
    jog.Release();
    EXPECT_EQ(m_Recorder.m_Posts, (std::vector<Posted>{{4, 9, 1, 1}, {4, 0, 1, 1}}));

    PanelMachine paired;
    paired.firstMotorPaired = true;
    PanelJog pair = Make(PanelKind::TwoAxis, paired);
    // With the first motor paired the small button is live, and in the starting mode its partner
    // shows pressed too. The stop therefore carries flag 0.
    EXPECT_EQ(pair.Press(1524), (std::vector<int>{1524, 1515}));
    pair.Release();
    EXPECT_EQ(m_Recorder.m_Posts.back(), (Posted{5, 0, 1, 0}));
}

} // namespace
} // namespace brascot
