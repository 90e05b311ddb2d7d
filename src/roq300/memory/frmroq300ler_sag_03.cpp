/*
 * Gives the flash screen six channel titles, two of them blank. A read-out is written through
 * SagSwellFile with the header flag true, and files are reopened with SagSwellFile::ler (flag
 * true), fatorNominal and 1.
 */
#include "roq300/memory/frmroq300ler_sag_03.h"

using namespace SagSwell;

frmROQ300Ler_Sag_03::frmROQ300Ler_Sag_03(ProgramState& st)
    : SagSwellTelaFlash(st, QStringLiteral("frmROQ300Ler_Sag_03"),
                        {QStringLiteral("Sag"), QStringLiteral("Swell"), QStringLiteral("    "), QStringLiteral("    "),
                         QStringLiteral("DI 3"), QStringLiteral("DI 4")})
{
}

bool frmROQ300Ler_Sag_03::gravarLeitura(const QString& caminho, const QByteArray& escala, int palavras,
                                        const std::vector<QByteArray>& registros)
{
    return SagSwellFile::gravar(caminho, cabecalho(escala, palavras, true), registros);
}

SagSwellTela::Fim frmROQ300Ler_Sag_03::abrirLeitura()
{
    return abrirEventos([](const QString& p, QString* e) { return SagSwellFile::ler(p, true, e); }, fatorNominal, 1);
}
