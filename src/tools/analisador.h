#pragma once
// The bus analyser's display: every byte heard as a decimal item (" 1, "),
// a new line when the line was silent for at least two periods before the
// bytes came. Arrivals are stamped by the caller with the clock in use.
//
// The display shows the text up to its last line break: the bytes of the
// line in progress appear when the next line begins. It keeps its last
// kLimite characters.
#include <QByteArray>
#include <QString>

class Analisador {
public:
    static constexpr int kLimite = 1 << 20;
    static constexpr int kPeriodoInicial = 5;

    explicit Analisador(qint64 agoraMs = 0) : ultimo_(agoraMs) {}

    // Bytes received at agoraMs; the period text is applied after them (a
    // whole number of ms; 0 or a text without a number: no new lines; a
    // negative one or one above 65535 is ignored). True when a line began, so
    // that the display grew.
    bool receber(qint64 agoraMs, const QByteArray& bytes, const QString& periodo);
    // "Limpar": the text is emptied; the silence count goes on.
    void limpar();

    const QString& texto() const { return texto_; }   // everything kept
    int mostrado() const { return mostrado_; }        // how much of it is shown
    QString textoMostrado() const { return texto_.left(mostrado_); }
    // True once when the front of the text was dropped (the display must be
    // set anew rather than appended to).
    bool cortou() { const bool c = cortou_; cortou_ = false; return c; }
    int periodo() const { return periodo_; }

private:
    QString texto_;
    int mostrado_ = 0;
    qint64 ultimo_ = 0;
    int periodo_ = kPeriodoInicial;
    bool cortou_ = false;
};
