#pragma once
// The mass-memory CSV file of the memory readers: a names line, a units line
// and one line per record, the user's list separator after every field (the
// last of a line included), Windows-1252 text with CR LF line ends.
//
//     line 1: Data;Hora;U1N;I1;EPC;
//     line 2: _;            _;V;A;kWh;      (the second "_" in the next print zone)
//     then:   07 / 03;14 : 05;220,5;12,34;1234,567;
//
// The file is written to a temporary name beside the chosen one and put in
// place when it is closed, so an earlier file of that name stays as it was
// until the new one is complete, and a file that cannot be written never
// replaces it. A run that stops part-way keeps the whole lines written.
#include <QChar>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

class MassMemoryFile {
public:
    // The user's list separator.
    MassMemoryFile();
    explicit MassMemoryFile(QChar separador);
    // A separator of more than one character counts whole in the print zones.
    explicit MassMemoryFile(const QString& separador);
    ~MassMemoryFile();

    QString separador() const { return separador_; }

    // Starts the file; false with the reason in *erro when it cannot be made.
    bool criar(const QString& caminho, QString* erro = nullptr);
    bool aberto() const { return bool(arquivo_); }
    QString caminho() const { return caminho_; }

    // Lines 1 and 2: the variable names and their units. With `zona` the
    // second "_" of the units line starts the next print zone; without it,
    // it follows the separator bare, as every other field does.
    bool cabecalho(const QStringList& nomes, const QStringList& unidades, bool zona = true);
    // A record line: date, time and the values, each followed by the separator.
    bool registro(const QStringList& campos);
    int registros() const { return registros_; }

    // Puts the file in place with every line written; false with the reason
    // when it cannot be.
    bool fechar(QString* erro = nullptr);
    // Drops the file: nothing replaces the earlier one.
    void descartar();

    // The texts of the lines, without the line end.
    QString textoCampos(const QStringList& campos) const;
    QString textoNomes(const QStringList& nomes) const;
    QString textoUnidades(const QStringList& unidades, bool zona = true) const;

private:
    bool escrever(const QString& linha);

    QString separador_;
    QString caminho_;
    std::unique_ptr<QSaveFile> arquivo_;
    bool falhou_ = false;
    int registros_ = 0;
};
