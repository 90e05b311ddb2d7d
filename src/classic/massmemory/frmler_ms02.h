#pragma once
// "Ler Memoria de Massa ROQ": the user's mass-memory reader of the ROQ60 and
// the KAV G3. "Iniciar" reads the ring's geometry (registers 182 to 186) and
// shows the newest record's date and time under both bars; the bars, with
// index 1 (the newest record) at their right end, choose a start and an end
// record and show each one's date and time; "Salvar" writes the records
// Inicio - 1 down to Final, the older first, to a mass-memory CSV file.
//
// Nothing is decoded without a geometry: the bars and "Salvar" are enabled by
// the first good information reply, and a failed "Iniciar" changes nothing. A
// save reads the scales and the list first and makes no file unless both
// came. A record read that fails is asked once more; a second failure stops
// the run with a message, and the file keeps the lines before it. During a
// save run every control that starts an exchange is disabled; "&Fechar" stops
// the run. A bar moved while an exchange waits is read at its last position
// afterwards.
//
// frmLer_MS_03 is the same screen on the main window's link (modem or direct
// line): its words are always two's complement and its replies are checked.
// Exchanges of different screens on that link never mix: one asked for while
// another screen's exchange waits fails as unanswered. With the link closed
// every exchange fails at once.
#include "app/massmemory/massmemoryfile.h"
#include "app/massmemory/readerscale.h"
#include "app/massmemory/registromassa.h"
#include "app/screen.h"
#include "classic/massmemory/variaveismassa.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

class frmLer_MS_02 : public Screen {
    Q_OBJECT
public:
    explicit frmLer_MS_02(ProgramState& st);

    QGroupBox* Frame2 = nullptr;   // "Inicio"
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QGroupBox* Frame3 = nullptr;   // "Final"
    QScrollBar* HScroll2 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label14 = nullptr;
    QGroupBox* Frame1 = nullptr;   // "Andamento"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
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
    ListaLida lista;
    ReaderScale escala;
    NomesMassa nomes;
    int Inicio = 2;
    int Final = 1;
    int R = 0;
    bool emExecucao() const { return ocupado_; }

protected:
    frmLer_MS_02(ProgramState& st, const QString& nome, bool viaPrincipal);
    void carregar() override;
    void descarregar() override;

private:
    void montar();
    std::optional<QByteArray> troca(const QString& texto, int n);
    // Record R: one read, or with a second try.
    std::optional<QByteArray> lerRegistro(int r, bool repetir);
    void lerBarra(int barra);
    void lerBarrasPendentes();
    void habilitar(bool livre);
    void aviso(const QString& texto);

    bool viaPrincipal_ = false;
    bool ocupado_ = false;
    bool geometria_ = false;
    bool pendente_[2] = {false, false};
    MassMemoryFile arquivo_;
};

class frmLer_MS_03 : public frmLer_MS_02 {
    Q_OBJECT
public:
    explicit frmLer_MS_03(ProgramState& st);
};
