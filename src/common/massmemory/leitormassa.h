#pragma once
// The user's mass-memory reader of the instruments whose records the
// information registers 182 to 186 place (classic record layout: the date
// and time words, then the values). "Iniciar" reads the ring's geometry and
// shows the newest record's date and time under both bars; the bars, with
// index 1 (the newest record) at their right end, choose a start and an end
// record and show each one's date and time; "Salvar" writes the records
// Inicio - 1 down to Final, the older first, to a mass-memory CSV file.
//
// Nothing is decoded without a geometry: the bars and "Salvar" are enabled by
// the first good information reply, and a failed "Iniciar" changes nothing. A
// save reads what its header needs first (each instrument its own scales and
// list) and makes no file unless that came. A record read that fails is asked
// once more; a second failure stops the run with a message naming the
// record, and the file keeps the lines before it. During a save run every
// control that starts an exchange is disabled; "&Fechar" stops the run. A bar
// moved while an exchange waits is read at its last position afterwards.
//
// The instrument's part: lerCabecalho() (the reads before the file and its
// two header lines) and camposRegistro() (a record's line).
//
// A reader with a window of its own (Janela::Barras) takes only the two bars
// with their record reads, the ring's geometry and the exchanges, and lays
// the bars out among its own controls; its own enabling (habilitar) follows
// the same rules.
#include "app/massmemory/massmemoryfile.h"
#include "app/massmemory/registromassa.h"
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

class LeitorMassa : public Screen {
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;   // "Inicio"
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QGroupBox* Frame3 = nullptr;   // "Final"
    QScrollBar* HScroll2 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label14 = nullptr;
    QGroupBox* Frame1 = nullptr;   // "Andamento"; on a reader's own window, a frame of its own
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;   // the user's reader only
    QLabel* Label2 = nullptr;
    QPushButton* Command2 = nullptr;   // "Iniciar"
    QPushButton* Command5 = nullptr;   // "Salvar"
    QPushButton* cmdFch = nullptr;

    void Command2_Click();
    void Command5_Click();
    void HScroll1_Change();
    void HScroll2_Change();

    // Reader state.
    std::optional<int> N;   // unset until a good information reply
    int P = 0;
    int S = 2;
    int Inicio = 2;
    int Final = 1;
    int R = 0;
    bool emExecucao() const { return ocupado_; }

    // The link of a reader on its own port: frames as bytes, a reply timer of
    // 800 ms, a time-out shown in the status bar.
    static LinkOptions opcoesPorta();

protected:
    // The user's reader, or only the bars for a window of the reader's own.
    enum class Janela { Leitor, Barras };
    LeitorMassa(ProgramState& st, const QString& nome, const QString& titulo, const LinkOptions& opcoes,
                bool viaPrincipal, Janela janela = Janela::Leitor);
    void carregar() override;
    void descarregar() override;

    // The names and units of the header lines, and whether the units line
    // puts its second "_" in the next print zone (MassMemoryFile).
    struct Cabecalho {
        QStringList nomes;
        QStringList unidades;
        bool zonaUnidades = true;
    };
    // The reads a file needs before its first line; none when one failed.
    virtual std::optional<Cabecalho> lerCabecalho() { return std::nullopt; }
    // The fields of a record read's line.
    virtual QStringList camposRegistro(const QByteArray& resposta) { return {}; }

    // One exchange: the reply, or none when no good one came or the screen closes.
    std::optional<QByteArray> troca(const QString& texto, int n);
    // Records can be read: a geometry came and a request carries a record.
    bool registrosPossiveis() const;
    // Record R: one read, or with a second try.
    std::optional<QByteArray> lerRegistro(int r, bool repetir);
    // The bars moved while an exchange waited: their records, now.
    void lerBarrasPendentes();
    // The controls for a free screen (livre) or a running exchange; the bars
    // stay live (barras) while a bar's own record is read.
    virtual void habilitar(bool livre, bool barras);

    bool ocupado_ = false;

private:
    void montar(const QString& titulo, Janela janela);
    void lerBarra(int barra);
    void aviso(const QString& texto);

    bool viaPrincipal_ = false;
    bool pendente_[2] = {false, false};
    MassMemoryFile arquivo_;
};
