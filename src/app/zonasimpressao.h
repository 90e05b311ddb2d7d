#pragma once
// Lines in print zones, as the report and memory text files lay them out:
// zones of 14 columns start at columns 1, 15, 29, 43, ... (counted from 1).
// A field followed by a zone jump makes the next field start at the first
// zone start that leaves at least one blank after it: after a text of 1 to 13
// characters the next one starts at column 15, after 14 to 27 characters at
// column 29, and so on. An empty field jumps to column 15.
//
//     LinhaZonas().campo("Cliente ").campo("ACME").texto()
//         == "Cliente       ACME"
#include <QString>
#include <QStringList>

class LinhaZonas {
public:
    static constexpr int kLarguraZona = 14;

    // The column (from 1) where a field starts after a zone jump made with
    // the line `coluna - 1` characters long.
    static int proximaZona(int coluna);

    // Writes text, then jumps to the next zone.
    LinhaZonas& campo(const QString& texto);
    // Writes text and stays there (the last field of a line).
    LinhaZonas& fim(const QString& texto);
    QString texto() const { return linha_; }

    // Every field but the last followed by a zone jump.
    static QString linha(const QStringList& campos);

private:
    QString linha_;
};
