/*
 * Fits the KAV SA field words to the shared field screen: it maps the decoded reading onto
 * LeituraCampos1K and turns the fourteen encoded words into the screen's address blocks.
 */
#include "kavsa/config/frmkavcnf01.h"

#include "kavsa/config/camposkavsa.h"

frmKAVCnf_01::frmKAVCnf_01(ProgramState& st) : TelaCampos1K(st, {"frmKAVCnf_01", "Configurar  KAV", 70, true, true}) {}

LeituraCampos1K frmKAVCnf_01::mostrar(const QByteArray& resposta, int revisao)
{
    const CamposKavSa::Leitura l = CamposKavSa::mostrar(CamposKavSa::decodificar(resposta), revisao);
    // Label1 shows W6, the raw primary voltage word, as a number.
    return {l.txtUsc, l.txtUpm, l.txtIpm, l.lblIsec, l.possuiTP, l.possuiTC, l.unidadeU, l.unidadeI,
            l.tpRede, l.cpEng, QString::number(l.label1)};
}

EscritaCampos1K frmKAVCnf_01::calcular(const DigitadoCampos1K& d)
{
    const CamposKavSa::Escrita e = CamposKavSa::calcular({d.txtUsc, d.txtUpm, d.txtIpm, d.kV, d.kA, d.cpEng, d.tpRede});
    if (!e.w)
        return {{}, e.erro, QString()};
    const auto& w = *e.w;
    // Word k goes to address 16 + 2k: W0..W1 at 16, W3..W11 at 22, W13 at 42, and W12 at 40 in the
    // last block. W2 at 20 is skipped.
    return {{{16, {w[0], w[1]}},
             {22, {w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]}},
             {42, {w[13]}},
             {40, {w[12]}}},
            QString(), QString()};
}
