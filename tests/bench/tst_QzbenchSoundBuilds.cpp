// Builds on levels qzbench generates, through qzbench apply: an extrusion with an indent and the
// turned end surface or chosen depths gives a sound level that undo takes back; a pyramid on a
// portal and a turn of a room whose portals have corners of their own are refused with their
// message and write nothing.

#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QzbenchSoundBuildsTest : public QzbenchApplyFileTest {
protected:
    QzbenchSoundBuildsTest() : QzbenchApplyFileTest("qz_bench_sound_builds") {}

    // in.qze: the level "qzbench generate SECTORS" (or generate-boxes) writes, its materials
    // compacted.
    void Generate(const std::string& how, int sectors, const std::string& name)
    {
        int status = -1;
        const std::filesystem::path generated = m_temp / name;
        std::string output = RunQzbench(
            "", how + " " + std::to_string(sectors) + " '" + generated.string() + "'", status);
        ASSERT_EQ(status, 0) << output;
        output = RunQzbenchApply(generated, In(), "compact-materials", status);
        ASSERT_EQ(status, 0) << output;
    }
};

TEST_F(QzbenchSoundBuildsTest, ExtrusionsWithAnIndentGiveASoundLevel)
{
    Generate("generate", 20, "g.qze");
    // The ceiling of sector 10, turned with an indent twice the depth; the floor of sector 13
    // with three chosen depths and an indent.
    ExpectBuildsAndUndoes("extrude-surface sector=10 surface=61 node=1,1.5,5 node=1,1.5,4.2929 "
                          "type=new depth=0.05 indent=0.1 shape=rotated",
                          21);
    ExpectBuildsAndUndoes("extrude-surface sector=13 surface=78 type=new depth=2 vertex1=2 "
                          "vertex2=1 vertex3=0 depth2=1 depth3=0.6 indent=0.1",
                          21);
    // Leaned 45 degrees, the turned end surface would cross the edges drawn in.
    std::filesystem::remove(Out());
    EXPECT_TRUE(ApplyRefuses(In(), Out(),
                             "extrude-surface sector=10 surface=61 node=1,1.5,5 "
                             "node=1,1.5,4.2929 type=new depth=0.05 indent=0.1 shape=rotated "
                             "up-down=45",
                             "the new sector would not be convex"));
}

TEST_F(QzbenchSoundBuildsTest, APyramidOnAPortalIsRefused)
{
    Generate("generate", 20, "g.qze");
    EXPECT_TRUE(ApplyRefuses(In(), Out(),
                             "create-pyramid sector=1 surface=8 node=2,0.75,1 node=2,1.2,1 "
                             "sides=6 radius=0.2 height=0.8",
                             "The current surface is adjoined to another sector"));
}

TEST_F(QzbenchSoundBuildsTest, TurningARoomWhosePortalsHaveCornersOfTheirOwnIsRefused)
{
    Generate("generate-boxes", 4, "b.qzl");
    for (const char* axis : {"x", "y", "z"})
        EXPECT_TRUE(ApplyRefuses(In(), Out(),
                                 std::string("rotate axis=") + axis + " sector=1 sector-mode=yes",
                                 "no longer have the same corners"))
            << axis;
}

}  // namespace
