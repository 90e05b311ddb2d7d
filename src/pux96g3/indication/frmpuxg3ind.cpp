/*
 * Builds the options of both PUX96 G3 indication screens from one function. The two sets differ
 * only in the title and in the history screen they open.
 */
#include "pux96g3/indication/frmpuxg3ind.h"

#include "app/frmdvr.h"

namespace {

OpcoesIndicacao opcoes(bool tela2)
{
    OpcoesIndicacao o;
    o.titulo = tela2 ? QStringLiteral("PUX96 G3 Indicação 2") : QStringLiteral("PUX96 G3 Indicação 1");
    // The fourth panel ends with the reactive demand; its last five rows stay blank.
    o.reativa = painelReativo({"lblCL4(19)", "lblCL4(20)", "lblCL4(21)", "lblCL4(22)"});
    o.intervaloMaximo = 65535;
    o.endereco232 = true;
    o.enderecoInteiro = true;
    o.contaTimeouts = true;
    // Screen 2 opens frmROQ300Dvr to choose a history, and screen 1 opens frmKAVG4Dvr.
    if (tela2)
        o.escolherHistorico = [](ProgramState& st) { Screen::mostrar<frmROQ300Dvr>(st); };
    else
        o.escolherHistorico = [](ProgramState& st) { Screen::mostrar<frmKAVG4Dvr>(st); };
    return o;
}

} // namespace

frmPUXG3Ind1::frmPUXG3Ind1(ProgramState& st) : TelaIndicacao1(st, QStringLiteral("frmPUXG3Ind1"), opcoes(false)) {}

frmPUXG3Ind::frmPUXG3Ind(ProgramState& st) : TelaIndicacao2(st, QStringLiteral("frmPUXG3Ind"), opcoes(true)) {}
