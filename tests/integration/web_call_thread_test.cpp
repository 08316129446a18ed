// The web-service call thread: queued requests, results after failures, empty codes.
#include "SimFixture.h"

#include "CallRequester.h"

#include "web/WebServerCall.h"

#include <QSignalSpy>

namespace {

class CallThreadTest : public SimFixture
{
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        call = CWebServerCall::Instance();
        QObject::connect(&requester, SIGNAL(Spectaculars(QString)), call, SLOT(OnGetSpectaculars(QString)));
        QObject::connect(&requester, SIGNAL(Storage(QString)), call, SLOT(OnGetStorageLocation(QString)));
        QObject::connect(&requester, SIGNAL(Repair(QString)), call, SLOT(OnFindAgvInRepairing(QString)));
        QObject::connect(&requester, SIGNAL(Removed(QString)), call, SLOT(OnFindRemoveAgv(QString)));
    }
    void TearDown() override
    {
        CWebServerCall::DeleteInstance();
        SimFixture::TearDown();
    }

    Requester requester;
    CWebServerCall* call = nullptr;
};

TEST_F(CallThreadTest, ResultsComeBackToTheRequestersThread)
{
    ASSERT_EQ(0, Login());
    QSignalSpy figures(call, &CWebServerCall::SignalReturnGetSpectaculars);
    QSignalSpy repair(call, &CWebServerCall::SignalReturnFindAgvInRepair);
    emit requester.Spectaculars("A1");
    emit requester.Repair("A1");
    // The call thread may answer before the wait starts.
    ASSERT_TRUE(repair.count() > 0 || repair.wait(10000));
    ASSERT_EQ(1, figures.count());
    const SpectacularsInfoDef info = figures.at(0).at(0).value<SpectacularsInfoDef>();
    EXPECT_EQ(12, info.iTotalBin);
    EXPECT_EQ(14, info.iAbnormityOrder);
    EXPECT_EQ(15, info.iTotalOrder);
    EXPECT_EQ(16, info.iTaskNum);   // the dashboard's task number: the record's last figure
    EXPECT_EQ("wheel", repair.at(0).at(0).value<FindAgvRepaireMap>()[3].strDescription);
}

TEST_F(CallThreadTest, AFailedCallStillAnswersWithEmptyResults)
{
    ASSERT_EQ(0, Login());
    sim->Web().SetFailure("GetEmptyBerthNum", 9, "down for maintenance");
    sim->Stop();   // and the second one finds no server at all
    QSignalSpy storage(call, &CWebServerCall::SignalReturnGetStorageLocation);
    QSignalSpy removed(call, &CWebServerCall::SignalReturnFindRemoveAgv);
    emit requester.Storage("A1");
    emit requester.Removed("A1");
    // The call thread may answer before the wait starts.
    ASSERT_TRUE(removed.count() > 0 || removed.wait(10000));
    ASSERT_EQ(1, storage.count());
    EXPECT_EQ("", storage.at(0).at(0).value<StorageLocationInfo>().strTotalBin);
    EXPECT_TRUE(removed.at(0).at(0).value<FindAgvRepaireMap>().empty());
}

TEST_F(CallThreadTest, AnEmptyMapCodeAsksNothingAndAnswersNothing)
{
    ASSERT_EQ(0, Login());
    const std::size_t before = sim->RequestLog().Snapshot().size();
    QSignalSpy repair(call, &CWebServerCall::SignalReturnFindAgvInRepair);
    emit requester.Repair("");
    emit requester.Repair("A1");   // slots run in order: its answer comes after the first's would
    // The call thread may answer before the wait starts.
    ASSERT_TRUE(repair.count() > 0 || repair.wait(10000));
    EXPECT_EQ(1, repair.count());
    EXPECT_EQ(before + 1, sim->RequestLog().Snapshot().size());
}

TEST(CallThreadLifetime, DeleteWithoutInstanceDoesNothingAndInstanceComesBack)
{
    CWebServerCall::DeleteInstance();
    CWebServerCall* first = CWebServerCall::Instance();
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(first->Init(1));
    EXPECT_FALSE(first->UnInit());
    CWebServerCall::DeleteInstance();
    CWebServerCall::DeleteInstance();
    EXPECT_TRUE(CWebServerCall::Instance()->isRunning());
    CWebServerCall::DeleteInstance();
}

} // namespace
