#pragma once
// What the frame tools share: their link options, sending a typed frame with
// the box that names a field that is no byte, the address query at load,
// taking the receive buffer, and their frame memory files.
#include "link/consultaendereco.h"
#include "link/linkserial.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QLineEdit;
class Screen;

namespace ferramentas {

// The tools' link: replies are shown as they come (the reply rule of the link
// is left to the screens that wait), no notice of its own.
LinkOptions opcoes(int timeoutMs = 1000);

// The first n fields of a frame text (all of them when it has fewer).
QString primeirosCampos(const QString& texto, int n);

// Sends a typed frame: with its CRC-16 (TxFr) or as it is. A field that is no
// byte sends nothing and the box "Aviso" says which field it is. False when
// nothing went out for that reason.
bool enviar(Screen& tela, const QString& texto, bool comCrc = true);
// The box for a field that is no byte: field index (0 = first) of the text.
void avisoCampo(Screen& tela, const QString& texto, int campo);

// The address query at load, on an RS232 link only: one try, exactly five
// bytes within the time-out of the screen's link, "Instrumento não responde "
// when none come.
ConsultaResultado consultaEndereco(Screen& tela);

// The bytes waiting in the screen's receive buffer (0 without a port).
int recebidos(Screen& tela);
// Takes everything buffered.
QByteArray tomar(Screen& tela);
// "Buffer RX está vazio InBufferCount  0" under "Aviso".
void avisoBufferVazio(Screen& tela, int n);

// The boxes that a frame memory file keeps refuse the double quote, so that
// what is written reads back.
void recusaAspas(QLineEdit* caixa);
// Reads the frame memory file `nome` of the start directory into the boxes,
// all or nothing.
void lerMemoria(Screen& tela, const QString& nome, const QList<QLineEdit*>& caixas);
// Writes the boxes into it; a failed write keeps the old file and says so.
void gravarMemoria(Screen& tela, const QString& nome, const QList<QLineEdit*>& caixas);
// A file of the start directory.
QString caminho(Screen& tela, const QString& nome);

} // namespace ferramentas
