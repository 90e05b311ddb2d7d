// The signalling program's main road against quep-sim over a real
// pseudo-terminal, on the real clock: read a KAV G3's configuration, open
// "Configurar saída digital" from its menu item, change step 1's set point
// and write; the meter holds the new step, the four output words and one
// apply. Then the event table and the mass-memory list, written from their
// menu items.
#include "simprocess.h"

#include "classic/config/frmlcnf.h"
#include "classic/signalling/frmcnfevt.h"
#include "classic/signalling/frmcnfms.h"
#include "classic/signalling/frmcnfsnz.h"
#include "mainwindow/telasmenu.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {

// Builds a QByteArray from ints, each cut to a char, so values above 127 such as 0xA1 still give
// that byte.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// Opens a screen as the main window's menu would, by calling the opener of each menu-table entry
// whose item name matches and has one; an unknown name opens nothing, so the caller's lookup in
// st.telas then fails its assertion.
void abrirPeloMenu(ProgramState& st, const char* item)
{
    for (const TelaMenu& m : telasMenu())
        if (QLatin1String(m.item) == QLatin1String(item) && m.abrir)
            m.abrir(st);
}

// Deletes each screen still held in st.telas (a cleared QPointer gives null, and deleting null
// does nothing), then flushes deferred deletes so closed screens are gone before the next step.
void fecharTelas(ProgramState& st)
{
    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Members are built in declaration order: estado comes from fx, so fx must stay first, and the
// simulator is handed that state path; the destructor closes screens before restoring the port
// directory.
struct Ambiente {
    QTemporaryDir fx;
    QString estado = fx.filePath("state.txt");
    SimProcess sim{{"--instrument",
                    "9:" + QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("kavg3-editores.txt"),
                    "--state", estado}};
    RelogioSim relogio{sim};
    QString anterior = portStartDir();
    ScriptedDialogScope dlg;
    ProgramState st;

    Ambiente()
    {
        setPortStartDir(sim.dir());
        // Each message key maps to itself, so screen texts can be checked literally; for example i
        // = 34 gives "Msg034".
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        // Under 232 the read takes the address from the meter, which is why the first test expects
        // 9 rather than this 1 afterwards.
        st.gTpCmn = 232;
        st.gEndereco = 1;
        st.gDirInicial = fx.path();
    }
    ~Ambiente()
    {
        fecharTelas(st);
        setPortStartDir(anterior);
    }
};

} // namespace

TEST(SinalizacaoOverPty, ReadChangeStepOneAndWrite)
{
    Ambiente a;
    ASSERT_TRUE(a.sim.ready()) << a.sim.output().constData();
    ProgramState& st = a.st;
    {
        // Opening and closing frmLcnf is enough here: the checks below only hold once the
        // configuration has been read.
        QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(leitura);
        leitura->close();
        fecharTelas(st);
    }
    ASSERT_EQ(a.dlg->count(DialogCall::Kind::Msg), 0) << a.dlg->lastMsg().text.toStdString();
    ASSERT_EQ(st.gEndereco, 9);
    ASSERT_EQ(st.gTipoInstr, 400);
    // gPrgSnz is offset so that byte 4 mirrors EEPROM 0x0381, the step count, matching the three
    // entries of cmbNrEvt.
    ASSERT_EQ(std::uint8_t(st.gPrgSnz[4]), 3);

    abrirPeloMenu(st, "mnuSnlz");
    QPointer<frmCnfSnz_032> tela = qobject_cast<frmCnfSnz_032*>(st.telas.value("frmCnfSnz_032").data());
    ASSERT_TRUE(tela);
    ASSERT_EQ(tela->cmbNrEvt->count(), 3);
    EXPECT_EQ(tela->cmbVrVnc->currentText(), "Msg034 I1");
    // The truncated count 4915 is stored big-endian as 0x13 0x33, bytes 8 and 9 of the step
    // checked below.
    tela->txtSetPoint->setText("1.5");   // 4915.2 counts of 5 A / 16384
    tela->cmdCnf->click();
    EXPECT_EQ(a.dlg->count(DialogCall::Kind::Msg), 0) << a.dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);

    const SimEstado e = esperarAplicacao(a.estado, 9);
    ASSERT_EQ(e.aplicados, 1);
    EXPECT_EQ(e.eeprom.mid(0x0382, 14), bytes({106, 17, 0, 5, 0, 10, 0, 0, 0x13, 0x33, 0, 20, 0, 0}));
    EXPECT_EQ(std::uint8_t(e.eeprom[0x0380]), 0);
    EXPECT_EQ(std::uint8_t(e.eeprom[0x0381]), 3);
    EXPECT_EQ(std::uint8_t(e.eeprom[0x03F2]), 0xA1);   // behind the steps: as read
    // The four output words lie 16 bytes apart, at 0x0410, 0x0420, 0x0430 and 0x0440.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(e.eeprom.mid(0x0400 + 16 * n, 2), bytes({0, 1})) << n;
    EXPECT_EQ(st.gPrgSnz.mid(5, 14), e.eeprom.mid(0x0382, 14));
}

TEST(SinalizacaoOverPty, EventTableAndMassListFromTheirMenus)
{
    Ambiente a;
    ASSERT_TRUE(a.sim.ready()) << a.sim.output().constData();
    ProgramState& st = a.st;
    // This test skips the read, so the address is set directly and sent under 485.
    st.gTpCmn = 485;
    st.gEndereco = 9;

    abrirPeloMenu(st, "mnuCnfEvt");
    QPointer<frmCnfEvt> evt = qobject_cast<frmCnfEvt*>(st.telas.value("frmCnfEvt").data());
    ASSERT_TRUE(evt);
    ASSERT_EQ(evt->cmbNrEvt->count(), 4);
    evt->cmbVrVnc->setCurrentIndex(9);   // Cos Phi 1
    evt->txtSetPoint->setText("0.5");
    evt->cmdAdd->click();
    evt->cmdCnf->click();
    EXPECT_EQ(a.dlg->count(DialogCall::Kind::Msg), 0) << a.dlg->lastMsg().text.toStdString();
    SimEstado e = esperarAplicacao(a.estado, 9);
    ASSERT_EQ(e.aplicados, 1);
    EXPECT_EQ(std::uint8_t(e.eeprom[0x0301]), 4);
    // The added event is the fourth 6-byte entry, 3 × 6 = 18 bytes after the table start.
    EXPECT_EQ(e.eeprom.mid(0x0302 + 18, 6), bytes({122, 1, 32, 0, 0, 0}));
    fecharTelas(st);

    abrirPeloMenu(st, "mnuCnfMS");
    QPointer<frmCnfMS> ms = qobject_cast<frmCnfMS*>(st.telas.value("frmCnfMS").data());
    ASSERT_TRUE(ms);
    ASSERT_EQ(ms->lista().itens.size(), 4u);
    ms->cmbVrVnc->setCurrentIndex(38);   // reactive energy consumed
    ms->cmdAdd->click();
    ms->cmdCnf->click();
    EXPECT_EQ(a.dlg->count(DialogCall::Kind::Msg), 0) << a.dlg->lastMsg().text.toStdString();
    // The mass-list screen deletes itself after writing; flushing deferred deletes clears the
    // QPointer checked next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ms);
    // The simulator rewrites its state after each write; the apply comes last.
    e = esperarEstado(a.estado, 9, [](const SimEstado& s) { return s.aplicados >= 2; });
    // Two applies in all: one for the event table, one for the mass list.
    EXPECT_EQ(e.aplicados, 2);
    EXPECT_EQ(e.eeprom.mid(0x04AF, 12), bytes({15, 9, 106, 127, 128, 129, 126, 100, 133, 134, 135, 0}));
}
