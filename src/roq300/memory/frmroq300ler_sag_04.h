#pragma once
// "Ler Sag Swell 4": reads the ROQ300's sag/swell event memory (function 65,
// sub-code 11, 120 words a request, from word 0 up to the write pointer in
// register 269) into a binary event file, erases it (sub-code 12, without a
// question), reopens such files and lists their events; and keeps the list
// of instruments "YQCntArqSag.txt" in the start directory.
//
// Reads and erases go to the shared address. "Novo Arquivo" and "Inserir"
// make the typed address (1 to 255) the shared one and write the chosen
// instrument's file without events. A read-out that misses a reply stores
// nothing; a file that does not open leaves the table and the listing as
// they were.
#include "roq300/memory/sagswelltela.h"

#include <QCheckBox>
#include <optional>

class frmROQ300Ler_Sag_04 : public SagSwellTelaFlash {
    Q_OBJECT
public:
    explicit frmROQ300Ler_Sag_04(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtEndInst = nullptr;
    QLineEdit* Text2 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* cmdAbArq = nullptr;   // "Novo Arquivo"
    QPushButton* Command2 = nullptr;   // "Inserir" with a file
    QPushButton* Command8 = nullptr;   // "Inserir" without a file
    QPushButton* Command1 = nullptr;   // "Remover"
    QPushButton* Command5 = nullptr;   // "Abrir"
    QPushButton* cmdAtDd = nullptr;
    QCheckBox* Check1 = nullptr;

    Fim cmdAbArq_Click();
    Fim Command2_Click();
    Fim Command8_Click();
    Fim Command1_Click();
    Fim Command5_Click();

    const SagSwellListFile::Lista& ListaInstSag() const { return lista_; }

protected:
    void carregar() override;
    bool gravarLeitura(const QString& caminho, const QByteArray& escala, int palavras,
                       const std::vector<QByteArray>& registros) override;
    Fim abrirLeitura() override;

private:
    // The scale and pointer for a new instrument's file (sent up to `envios`
    // times), written to the file chosen in the save dialog.
    Fim novoArquivo(int envios, QString* caminho);
    std::optional<int> enderecoDigitado();
    bool tagValida();
    QString caminhoLista();
    bool lerLista();
    bool gravarLista();
    void encherCombo2();
    void Slc_Inst();

    SagSwellListFile::Lista lista_;
};
