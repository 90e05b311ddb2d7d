/*
 * Tests the instrument search screen on a simulated bus. A search opens the port from gPorta and
 * gParCom as they were when the screen loaded, then asks each address from 1 to 255 in turn and
 * waits for each reply on the virtual clock. Addresses that gave a valid reply are listed in
 * Combo1, and the port is closed again. Tests hook the progress bar's valueChanged, whose value is
 * the address being asked, to inspect or act on the screen mid-search. expectIdle checks the state
 * every finished search returns to.
 */
#include "mainwindow/frmsch2.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the port error texts are needed, since the search's other captions are fixed in the
        // screen.
        st.textos = {{"Msg082", "T082"}, {"Msg122", "INVALID PORT"}, {"Msg123", "PORT IN USE"}};
        st.gPorta = 1;
        st.gParCom = "9600,n,8,2";
        st.gEndereco = 1;
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        flushDeletes();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FrmSch_2* abrir()
    {
        tela = Screen::mostrar<FrmSch_2>(st);
        return tela;
    }
    template <class T = QWidget>
    T* w(const char* name)
    {
        T* c = tela ? tela->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QStringList lista()
    {
        QStringList out;
        auto* combo = w<QComboBox>("Combo1");
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    void procurar() { w<QPushButton>("Command7")->click(); }
    // The addresses asked, in order.
    std::vector<int> perguntados() const
    {
        std::vector<int> out;
        for (const auto& e : bus->exchanges())
            out.push_back(std::uint8_t(e.request[0]));
        return out;
    }
    void expectIdle()
    {
        EXPECT_TRUE(w("Command7")->isEnabled());
        EXPECT_EQ(w<QPushButton>("Command7")->text(), "Localizar");
        EXPECT_FALSE(w("Command1")->isEnabled());
        EXPECT_TRUE(w("ProgressBar1")->isHidden());
        EXPECT_TRUE(w("Text1")->isHidden());
        EXPECT_FALSE(tela->procurando());
        EXPECT_FALSE(SimPort::isHeld(1));   // the port is closed between searches
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QPointer<FrmSch_2> tela;
};

TEST_F(SearchTest, FindsTheInstrumentsAt5And17)
{
    bus->add(5);
    bus->add(17);
    abrir();
    EXPECT_TRUE(w("Text1")->isHidden());
    EXPECT_FALSE(w("Command1")->isEnabled());
    EXPECT_FALSE(SimPort::isHeld(1));   // not opened before a search

    // While it runs: progress, status and the stop button.
    QStringList status;
    bool running = false;
    // The slot runs inside the search as the bar changes, so it sees the screen while addresses 17
    // and 200 are asked.
    QObject::connect(w<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, tela, [&](int v) {
        if (v == 17 || v == 200) {
            status << w<QLabel>("Label1")->text();
            running = !w("Text1")->isHidden() && w("Command1")->isEnabled() && !w("Command7")->isEnabled();
        }
    });
    procurar();
    EXPECT_TRUE(running);
    EXPECT_EQ(status, (QStringList{"endereço  17", "endereço  200"}));

    // Entries keep the leading space of the number text, and the first entry found is selected.
    EXPECT_EQ(lista(), (QStringList{" 5", " 17"}));
    EXPECT_EQ(w<QComboBox>("Combo1")->currentIndex(), 0);
    EXPECT_EQ(w<QLabel>("Label5")->text(), " 2 Instrumentos localizados");
    expectIdle();

    // Every address once, in order, each asking five registers from 73.
    const auto asked = perguntados();
    // Exactly 255 requests, each equal to its position, prove no address is skipped or repeated.
    ASSERT_EQ(asked.size(), 255u);
    for (int a = 1; a <= 255; ++a)
        ASSERT_EQ(asked[std::size_t(a - 1)], a);
    // The fifth exchange is the one for address 5; withCrc appends the frame check to the expected
    // bytes.
    EXPECT_EQ(bus->exchanges()[4].request, withCrc(QByteArray::fromHex("05030049" "0005")));
    // The program state is only read.
    EXPECT_EQ(st.gEndereco, 1);
    EXPECT_EQ(st.gPrtCnf, 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(SearchTest, NoInstrumentGivesTheNothingFoundText)
{
    abrir();
    const qint64 start = vc.clock.nowMs();
    procurar();
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(w<QLabel>("Label5")->text(), "Nenhum instrumento localizado");
    expectIdle();
    EXPECT_EQ(perguntados().size(), 255u);
    // Each silent address waits at least the timer tick.
    EXPECT_GE(vc.clock.nowMs() - start, 255 * FrmSch_2::kTimer1Ms);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(SearchTest, At1200BaudTheWaitCoversTheLineTime)
{
    // Request and reply take 23 characters, about 211 ms at 1200 baud: a
    // fixed 100 ms wait could never see a reply.
    st.gParCom = "1200,n,8,2";
    bus->add(5);
    bus->add(17);
    abrir();
    const qint64 start = vc.clock.nowMs();
    procurar();
    EXPECT_EQ(lista(), (QStringList{" 5", " 17"}));
    EXPECT_EQ(w<QLabel>("Label5")->text(), " 2 Instrumentos localizados");
    // Each of the 255 addresses takes at least the 211 ms line time, answered or not.
    EXPECT_GE(vc.clock.nowMs() - start, 255 * 211);
}

TEST_F(SearchTest, StopEndsTheSearchAfterTheCurrentAddress)
{
    bus->add(5);
    bus->add(17);
    bus->add(60);
    abrir();
    const auto stopAt40 = QObject::connect(w<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, tela,
                                           [&](int v) {
                                               // Stop is clicked while address 40 is asked, so 40
                                               // is the last request and the device at 60 is never
                                               // reached.
                                               if (v == 40)
                                                   w<QPushButton>("Command1")->click();
                                           });
    procurar();
    QObject::disconnect(stopAt40);
    const auto asked = perguntados();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 40);
    EXPECT_EQ(asked.size(), 40u);
    EXPECT_EQ(lista(), (QStringList{" 5", " 17"}));
    EXPECT_EQ(w<QLabel>("Label5")->text(), " 2 Instrumentos localizados");
    expectIdle();

    // The next search starts afresh, without the stop.
    bus->clearExchanges();
    procurar();
    EXPECT_EQ(perguntados().size(), 255u);
    EXPECT_EQ(lista(), (QStringList{" 5", " 17", " 60"}));
}

TEST_F(SearchTest, OnlyACompleteValidReplyCounts)
{
    struct Case {
        const char* what;
        SimFaults faults;
    };
    // Builds a SimFaults and lets the given lambda set one of its fields.
    auto f = [](auto set) { SimFaults x; set(x); return x; };
    const Case cases[] = {
        {"damaged CRC", f([](SimFaults& x) { x.badCrc = true; })},
        {"one byte short", f([](SimFaults& x) { x.shortByOne = true; })},
        {"one byte long", f([](SimFaults& x) { x.longByOne = true; })},
        {"another address", f([](SimFaults& x) { x.wrongAddress = true; })},
        {"too late", f([](SimFaults& x) { x.delayMs = 2000; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus->add(5);
        // Only the device at 17 is faulty, so 5 alone must be listed.
        bus->add(17).setFaults(c.faults);
        abrir();
        procurar();
        EXPECT_EQ(lista(), QStringList{" 5"});
        EXPECT_EQ(w<QLabel>("Label5")->text(), " 1 Instrumentos localizados");
        tela->close();
        flushDeletes();
    }
    // A slow but complete reply within the line's wait is listed.
    bus->add(17).setFaults(f([](SimFaults& x) { x.chunks = 3; x.chunkGapMs = 10; }));
    abrir();
    procurar();
    EXPECT_EQ(lista(), (QStringList{" 5", " 17"}));
}

TEST_F(SearchTest, ASecondSearchEmptiesTheListFirst)
{
    bus->add(5);
    bus->add(17);
    abrir();
    procurar();
    bus->remove(17);
    bus->remove(5);
    QStringList atStart;
    // At the first address the list and the count text must already be empty.
    QObject::connect(w<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, tela, [&](int v) {
        if (v == 1)
            atStart << lista().join('|') << w<QLabel>("Label5")->text();
    });
    procurar();
    EXPECT_EQ(atStart, (QStringList{"", ""}));
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(w<QLabel>("Label5")->text(), "Nenhum instrumento localizado");
}

TEST_F(SearchTest, ThePortIsTheOneOfTheLoad)
{
    bus->add(5);
    abrir();
    // Changes after loading are not used; the search opens the port and settings read when the
    // screen opened.
    st.gPorta = 3;
    st.gParCom = "1200,e,8,1";
    QString used;
    QObject::connect(w<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, tela, [&](int v) {
        if (v == 1 && ports.last())
            used = QString("COM%1 %2").arg(ports.last()->portNumber()).arg(ports.last()->settingsText());
    });
    procurar();
    EXPECT_EQ(used, "COM1 9600,n,8,2");
    EXPECT_EQ(lista(), QStringList{" 5"});
}

TEST_F(SearchTest, ClosingTheWindowEndsTheSearchAndClosesThePort)
{
    bus->add(5);
    abrir();
    QPointer<FrmSch_2> guard(tela);
    // Closed while the wait for address 10 runs.
    QObject::connect(w<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, tela, [&](int v) {
        if (v == 10)
            Clock::instance().schedule(20, nullptr, [&] { tela->close(); });
    });
    procurar();
    EXPECT_EQ(perguntados().size(), 10u);
    EXPECT_FALSE(SimPort::isHeld(1));
    flushDeletes();
    EXPECT_FALSE(guard);
    // Nothing more goes out.
    vc.clock.advance(5000);
    EXPECT_EQ(perguntados().size(), 10u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(SearchTest, APortThatCannotOpenIsReportedAndNothingIsSent)
{
    abrir();
    // The open fails, which is reported with Msg123, and the search never starts.
    ports.setOpenError(PortError::AlreadyOpen);
    procurar();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "PORT IN USE");
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_TRUE(bus->exchanges().empty());
    EXPECT_TRUE(w("Command7")->isEnabled());
    EXPECT_TRUE(tela->isVisible());
}
