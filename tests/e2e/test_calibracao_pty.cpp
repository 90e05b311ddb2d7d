// The PUX96 calibration against quep-sim over a real pseudo-terminal and the
// real serial port: open the screen on RS232 (the address comes from the
// instrument), run "U e I" in its three presses, read the calibration block
// and the phase bytes back over the link, and find the run in the month's log.
// The replies and the fixed pauses of the steps (half a second and more) run
// on the real clock through the time seam, each pause lasting only until the
// simulator has taken the frames before it.
#include "simprocess.h"

#include "classic/calibration/frmclb05.h"
#include "classic/config/valoresfabrica.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/calibracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {
QByteArray tres(std::uint32_t v)
{
    QByteArray b;
    b.append(char((v >> 16) & 255));
    b.append(char((v >> 8) & 255));
    b.append(char(v & 255));
    return b;
}
} // namespace

TEST(CalibracaoOverPty, Pux96UeIRunWritesTheChipsAndLogsIt)
{
    const QString fixture =
        QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("pux96-calib.txt");
    QTemporaryDir inicio;
    const QString estado = inicio.filePath("state.txt");
    const QString logSim = inicio.filePath("sim.log");
    SimProcess sim({"--instrument", "1:" + fixture, "--chips", "1", "--state", estado, "--log", logSim, "--baud", "19200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    RelogioSim relogio(sim);

    ScriptedDialogScope dlg;
    ValoresFabrica::AgoraPCScope agora{QDateTime(QDate(2025, 2, 3), QTime(9, 0))};
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("19200,n,8,2");
    st.gTpCmn = 232;
    st.gEndereco = 9;
    st.gDirInicial = inicio.path();

    {
        QPointer<frmClb05> tela = Screen::mostrar<frmClb05>(st);
        ASSERT_TRUE(tela);
        EXPECT_EQ(st.gEndereco, 1);
        EXPECT_EQ(tela->Label55->text(), "39211051234");
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

        for (int k = 1; k <= 3; ++k)
            ASSERT_EQ(tela->cmdClb_Click(), TelaCalibracao::Fim::Feito)
                << k << " " << tela->Label3->text().toStdString() << " " << dlg->lastMsg().text.toStdString();
        EXPECT_EQ(tela->Label3->text(), "Fim da Calibração");
        // Only the box that says CH 3's phase error is beyond the byte's reach.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);

        // The calibration block and the phase bytes, read back over the link.
        ASSERT_TRUE(tela->link()->TxRx(QStringLiteral(" 1,67,01,00,00,64"), 69));
        const QByteArray mem = tela->link()->resposta().mid(3, 64);
        using SimCalibracao::valorCalibrado;
        // Block order IACoff, IDCoff, VACoff, VDCoff, Ign, Vgn; CH 1, 2, 3 in each.
        const int canal[] = {1, 1, 2, 2, 1, 2};
        const int tipo[] = {5, 1, 5, 1, 6, 6};
        const int comando[] = {221, 217, 221, 217, 222, 222};
        for (int b = 0; b < 6; ++b)
            for (int n = 1; n <= 3; ++n)
                EXPECT_EQ(mem.mid(9 * b + 3 * (n - 1), 3).toHex(),
                          tres(valorCalibrado(n, canal[b], tipo[b], comando[b])).toHex())
                    << b << " " << n;
        EXPECT_EQ(mem.mid(0x36, 10).toHex(' '), QByteArray("b1 b2 b3 e8 a1 a2 04 a3 a4 82"));
        tela->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::install(nullptr);

    // One line in February's log.
    QFile f(inicio.filePath("PUX96Clb202502.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_EQ(log.count('\n'), 1);
    const QList<QByteArray> itens = log.simplified().split(' ');
    ASSERT_EQ(itens.size(), 23);
    EXPECT_EQ(itens[0], "39211051234");
    EXPECT_EQ(itens[21], "-3011");
    EXPECT_EQ(itens[22], "0");

    // The simulator applied the new phase bytes at the last restart.
    const SimEstado e = esperarEstado(estado, 1, [](const SimEstado& s) { return std::uint8_t(s.eeprom[0x013F]) == 130; });
    EXPECT_EQ(std::uint8_t(e.eeprom[0x0139]), 232);
    EXPECT_EQ(e.aplicados, 1);
    setPortStartDir(previousDir);
}
