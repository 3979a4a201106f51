// A catalogue as the test gateway answers it (provider list with groups and logo records,
// commissions, rates), with the logo server's pictures to match; shared by the provider update
// tests and the benchmark.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <functional>

struct CatalogueAnswers
{
    QString provlist;
    QString commissions;
    QString rates;
    QStringList providerIds;

    // count providers "p<n>" in two groups "1" and "2" (group 2 inside 1); provider logos at
    // logoBase + "/pics/p<n>.png" with the digest of picture(n), group logos at "/pics/g<id>.png".
    // fieldsPerProvider number fields each; percent is every commission's percentage.
    static CatalogueAnswers make(int count, const QString &logoBase, const std::function<QByteArray(int)> &picture,
                                 int fieldsPerProvider = 1, double percent = 1.5)
    {
        CatalogueAnswers answers;
        QString groups;
        for (int g = 1; g <= 2; ++g) {
            const QByteArray bytes = picture(100000 + g);
            groups += QStringLiteral("<group id=\"%1\" title=\"Group %1\"%2><logo url=\"%3/pics/g%1.png\" hash=\"%4\"/></group>")
                          .arg(g)
                          .arg(g == 2 ? QStringLiteral(" group=\"1\"") : QString())
                          .arg(logoBase, md5(bytes));
        }
        QString providers;
        QString commissions;
        QString rates;
        for (int n = 1; n <= count; ++n) {
            const QString id = QStringLiteral("p%1").arg(n);
            answers.providerIds << id;
            QString fields;
            for (int f = 0; f < fieldsPerProvider; ++f)
                fields += QStringLiteral("<number id=\"f%1\" title=\"Field %1\" min=\"1\" max=\"20\" regex=\"^[0-9]+$\"/>").arg(f);
            providers += QStringLiteral("<provider id=\"%1\" title=\"Provider %2\" group=\"%3\" currency=\"643\" min=\"1\" "
                                        "max=\"15000\" schema=\"default\">%4<logo url=\"%5/pics/%1.png\" hash=\"%6\"/>"
                                        "</provider>")
                             .arg(id)
                             .arg(n)
                             .arg(n % 2 ? 1 : 2)
                             .arg(fields, logoBase, md5(picture(n)));
            commissions += QStringLiteral("<commission provider=\"%1\" percent=\"%2\" min=\"0\" fix=\"0\"/>").arg(id).arg(percent);
            rates += QStringLiteral("<provider id=\"%1\" currency_id=\"643\"><provider_rate currency_id=\"643\">1.0"
                                    "</provider_rate><dealer_rate currency_id=\"643\">1.0</dealer_rate></provider>").arg(id);
        }
        answers.provlist = QStringLiteral("<provlist>") + groups + providers + QStringLiteral("</provlist>");
        answers.commissions = QStringLiteral("<comissions>") + commissions + QStringLiteral("</comissions>");
        answers.rates = QStringLiteral("<rates>") + rates + QStringLiteral("</rates>");
        return answers;
    }

    static QString md5(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
};
