#pragma once
// The fixture of the network calibration check: a simulated network on an
// in-process port, virtual time, scripted dialogs, a start directory of its
// own and a stand-in main window.
#include "app/screen.h"
#include "classic/calreport/frmrltrd01.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/redecalib.h"
#include "sim/simport.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RedeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gBdRt = 9600;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
        st.janelaPrincipal = &principal;
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("T044");
        st.textos[QStringLiteral("Msg123")] = QStringLiteral("T123");
        principal.show();
    }
    void TearDown() override
    {
        const auto telas = st.telas;
        for (const auto& s : telas)
            if (s)
                s->close();
        vc.clock.advance(5000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The network of n instruments at 1..n.
    void rede(int n, const std::vector<int>& silenciosos = {}, const std::vector<std::pair<int, int>>& codigos = {})
    {
        entrada = RedeCalibracao::montarRede(*bus, n, silenciosos, codigos);
    }
    frmRltRd_01* abrir()
    {
        tela = Screen::mostrar<frmRltRd_01>(st);
        return tela;
    }
    void escolher(const char* item)
    {
        for (QAction* a : tela->mnuModelo)
            if (a->objectName() == QLatin1String(item))
                a->trigger();
    }
    // The calibrator follows the set points the screen shows.
    void seguirCalibrador()
    {
        entrada->set({tela->mCal.U, tela->mCal.I, tela->mCal.Ang, tela->mCal.F});
    }
    // Lets virtual time pass until Command1 can be clicked again; false when
    // it did not within ms.
    bool esperarBotao(qint64 ms = 600000)
    {
        const qint64 fim = Clock::instance().nowMs() + ms;
        while (tela && !tela->Command1->isEnabled() && Clock::instance().nowMs() < fim)
            vc.clock.advance(50);
        return tela && tela->Command1->isEnabled();
    }
    // "Próximo" with the calibrator set, then the readings of the point.
    bool proximo()
    {
        seguirCalibrador();
        tela->Command1->click();
        return esperarBotao();
    }
    QString sts(int i) const { return tela->lblSts[std::size_t(i)]->text(); }
    static QColor fundo(QWidget* w) { return w->palette().color(QPalette::Window); }
    QStringList pedidos() const
    {
        QStringList out;
        for (const auto& e : bus->exchanges())
            out << QString::fromLatin1(e.request.toHex(' '));
        return out;
    }
    // Answers the next n save dialogs with files of the start directory.
    QStringList responderSalvar(int n, const QString& prefixo = QStringLiteral("r"))
    {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            out << dir.filePath(QStringLiteral("%1%2.dat").arg(prefixo).arg(i));
            dlg->answerFile(out.back(), 2);
        }
        return out;
    }

    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QWidget principal;
    std::shared_ptr<RedeCalibracao::Entrada> entrada;
    QPointer<frmRltRd_01> tela;
};
