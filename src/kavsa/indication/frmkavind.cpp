/*
 * Builds the options of both KAV SA indication screens from one function, with tela2 picking the
 * second screen. The second screen counts timeouts, marks type 403 for the distortion check and
 * opens the ROQ300 history. The first takes a numeric power exponent and opens the KAV G4 history.
 */
#include "kavsa/indication/frmkavind.h"

#include "app/frmdvr.h"

namespace {

constexpr int kTipoKavSa = 403;

OpcoesIndicacao opcoes(bool tela2)
{
    OpcoesIndicacao o;
    o.titulo = QStringLiteral("KAV Saída Analógica  Indicação");
    // The fourth panel ends with the reactive demand; its last five rows stay blank.
    o.reativa = painelReativo({"lblCL4(19)", "lblCL4(20)", "lblCL4(21)", "lblCL4(22)"});
    o.intervaloMaximo = 65535;
    o.endereco232 = true;
    o.decimaisAte9 = true;
    if (tela2) {
        o.contaTimeouts = true;
        o.tipoComThd = kTipoKavSa;
        o.escolherHistorico = [](ProgramState& st) { Screen::mostrar<frmROQ300Dvr>(st); };
    } else {
        o.expoentePotenciaNumero = true;
        o.escolherHistorico = [](ProgramState& st) { Screen::mostrar<frmKAVG4Dvr>(st); };
    }
    return o;
}

} // namespace

frmKAVInd1::frmKAVInd1(ProgramState& st) : TelaIndicacao1(st, QStringLiteral("frmKAVInd1"), opcoes(false)) {}

frmKAVInd::frmKAVInd(ProgramState& st) : TelaIndicacao2(st, QStringLiteral("frmKAVInd"), opcoes(true)) {}
