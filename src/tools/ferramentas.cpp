/*
 * Helpers for the frame tool screens, each acting on the Screen passed in. enviar parses the typed
 * text with TextoQuadro::parse and shows avisoCampo instead of sending when a field fails;
 * recebidos and tomar read the screen's serial port only while it is open. caminho resolves names
 * against the start directory, so lerMemoria and gravarMemoria of one screen use the same file.
 */
#include "tools/ferramentas.h"

#include "app/framememoryfile.h"
#include "app/screen.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ferramentas {

LinkOptions opcoes(int timeoutMs)
{
    LinkOptions o;
    // Example: opcoes(100) gives the 100 ms time-out that the acquisition and ModBus screens use;
    // the analyser keeps the default of 1000 ms.
    o.validaResposta = false;
    o.quadroDigitado = true;   // the typed frame goes out as typed, address included
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    o.timeoutMs = timeoutMs;
    return o;
}

QString primeirosCampos(const QString& texto, int n)
{
    QStringList campos = texto.split(QLatin1Char(','));
    // Example: "1,2,3,4" with n 2 gives "1,2"; empty fields count too, so the trailing comma of "
    // 5, 100," makes three fields.
    if (campos.size() > n)
        campos = campos.mid(0, n);
    return campos.join(QLatin1Char(','));
}

void avisoCampo(Screen& tela, const QString& texto, int campo)
{
    const QStringList campos = texto.split(QLatin1Char(','));
    // An index outside the text gives an empty quote; the box shows the index plus one, so index 0
    // reads as field 1.
    const QString t = campo >= 0 && campo < campos.size() ? campos[campo].trimmed() : QString();
    DialogService::instance().msgBox(
        QStringLiteral("Frame não enviado: o campo %1 (\"%2\") não é um byte de 0 a 255.").arg(campo + 1).arg(t),
        MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), &tela);
}

bool enviar(Screen& tela, const QString& texto, bool comCrc)
{
    int campo = 0;
    const std::optional<QByteArray> bytes = TextoQuadro::parse(texto, &campo);
    if (!bytes) {
        avisoCampo(tela, texto, campo);
        return false;
    }
    // After a good parse the result is true even when nothing goes out because the screen is
    // closing or has no link; false means only a bad field.
    if (tela.fechando() || !tela.link())
        return true;
    if (comCrc)
        tela.link()->TxBytes(*bytes);
    else
        tela.link()->TxFrsCRC(*bytes);
    return true;
}

ConsultaResultado consultaEndereco(Screen& tela)
{
    ProgramState& st = tela.estado();
    return ConsultaEndereco(*tela.link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
}

int recebidos(Screen& tela)
{
    // No link or a closed port counts as nothing waiting, not as an error.
    SerialPort* p = tela.link() && tela.link()->portaAberta() ? tela.link()->porta() : nullptr;
    return p ? p->bytesAvailable() : 0;
}

QByteArray tomar(Screen& tela)
{
    SerialPort* p = tela.link() && tela.link()->portaAberta() ? tela.link()->porta() : nullptr;
    return p ? p->readAll() : QByteArray();
}

void avisoBufferVazio(Screen& tela, int n)
{
    DialogService::instance().msgBox(QStringLiteral("Buffer RX está vazio ") + QStringLiteral("InBufferCount ")
                                         + conv::str(n),
                                     MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), &tela);
}

void recusaAspas(QLineEdit* caixa)
{
    // The validator needs the whole text to match, so any text without a double quote passes; the
    // box owns the validator.
    static const QRegularExpression semAspas(QStringLiteral("[^\"]*"));
    caixa->setValidator(new QRegularExpressionValidator(semAspas, caixa));
}

QString caminho(Screen& tela, const QString& nome)
{
    const QString dir = tela.estado().gDirInicial;
    // An empty start directory falls back to the working directory: "FramesTx.dat" with
    // gDirInicial "/dados" gives "/dados/FramesTx.dat".
    return (dir.isEmpty() ? QDir::current() : QDir(dir)).filePath(nome);
}

void lerMemoria(Screen& tela, const QString& nome, const QList<QLineEdit*>& caixas)
{
    // The reader is asked for exactly as many texts as there are boxes, and box i takes text i.
    const std::optional<QStringList> textos = FrameMemoryFile::ler(caminho(tela, nome), int(caixas.size()));
    if (!textos)
        return;   // the design texts stay
    for (int i = 0; i < caixas.size(); ++i)
        caixas[i]->setText((*textos)[i]);
}

void gravarMemoria(Screen& tela, const QString& nome, const QList<QLineEdit*>& caixas)
{
    QStringList textos;
    for (QLineEdit* c : caixas)
        textos << c->text();
    QString erro;
    if (!FrameMemoryFile::gravar(caminho(tela, nome), textos, &erro))
        DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar ") + nome
                                             + (erro.isEmpty() ? QString() : QLatin1Char('\n') + erro),
                                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), &tela);
}

} // namespace ferramentas
