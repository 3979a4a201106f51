// Measures the gateway library against its floors: the full parse of large catalogue answers
// into Response and result objects against a bare QDomDocument::setContent of the same text,
// and "capi" signing against raw OpenSSL RSA-2048 signing with a loaded key. Prints a table.
#include "benchfigure.h"
#include "commandtype.h"
#include "crypto.h"
#include "response.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QTextStream>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const int Entries = 5000;
const int FieldsPerProvider = 8;

QString envelope(const QString &operation)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response guid=\"bench\">\n"
                          " <signature>sig</signature>\n <result code=\"Success\" fatal=\"false\">OK</result>\n")
            + operation + QStringLiteral("</response>\n");
}

// Writes 50 groups first, then Entries providers that refer to them, each with seven number fields
// and one list.
QString providerCatalogue()
{
    QString text = QStringLiteral(" <provlist>\n");
    for (int g = 1; g <= 50; ++g)
        text += QStringLiteral("  <group id=\"%1\" title=\"Group %1\" group=\"0\"><logo url=\"http://logo/g%1.png\" hash=\"h%1\"/></group>\n").arg(g);
    for (int p = 0; p < Entries; ++p) {
        // Each provider names two different groups, seven apart and wrapping at 50: p = 0 gives 1
        // and 8, p = 49 gives 50 and 7. Both stay within the ids written above.
        text += QStringLiteral("  <provider id=\"p%1\" title=\"Provider %1\" group=\"%2 %3\" currency=\"643\" min=\"1.00\" max=\"15000.00\" schema=\"default pin\" tags=\"default:Check\">\n")
                .arg(p).arg(p % 50 + 1).arg((p + 7) % 50 + 1);
        for (int f = 0; f < FieldsPerProvider; ++f) {
            // The fourth field is a list with two nested items, so the parse also meets fields
            // that have children.
            if (f == 3) {
                text += QStringLiteral("   <list id=\"f%1\" title=\"Choice %1\" optional=\"true\"><item key=\"1\">One</item><item key=\"2\">Two</item></list>\n").arg(f);
            } else {
                text += QStringLiteral("   <number id=\"f%1\" title=\"Field %1\" optional=\"false\" min=\"1\" max=\"20\" regex=\"^[0-9]{10}$\" format=\"000-000-00-00\"/>\n").arg(f);
            }
        }
        text += QStringLiteral("   <logo url=\"http://logo/p%1.png\" hash=\"hp%1\"/>\n  </provider>\n").arg(p);
    }
    return envelope(text + QStringLiteral(" </provlist>\n"));
}

QString commissions()
{
    QString text = QStringLiteral(" <comissions>\n");
    for (int p = 0; p < Entries; ++p)
        text += QStringLiteral("  <commission provider=\"p%1\" percent=\"1.5\" min=\"10.00\" fix=\"0.00\"/>\n").arg(p);
    return envelope(text + QStringLiteral(" </comissions>\n"));
}

QString rates()
{
    QString text = QStringLiteral(" <rates>\n");
    for (int p = 0; p < Entries; ++p) {
        text += QStringLiteral("  <provider id=\"p%1\" currency_id=\"643\"><provider_rate currency_id=\"840\">90.25</provider_rate>"
                               "<dealer_rate currency_id=\"643\">1.00</dealer_rate></provider>\n").arg(p);
    }
    return envelope(text + QStringLiteral(" </rates>\n"));
}

// This thread's CPU time in milliseconds: on a busy machine, wall time mostly measures the
// other processes.
double cpuMs()
{
    timespec now;
    // Only the difference between two readings on the same thread means anything. Work done on
    // another thread would not show up here.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Median of several timed runs, in milliseconds of CPU time.
double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        work();
        times.push_back(cpuMs() - start);
    }
    // With 11 runs the sorted times are read at index 5, the sixth. An even count would give the
    // upper of the two middle values, and runs must be above zero or there is nothing to index.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Operations per CPU second over at least the given CPU time.
double ratePerSecond(double minimumMs, const std::function<bool()> &work)
{
    const double start = cpuMs();
    qint64 count = 0;
    while (cpuMs() - start < minimumMs) {
        // One failure makes the whole rate 0, so failed calls cannot pass for fast ones.
        if (!work())
            return 0;
        ++count;
    }
    // The clock is read again so that the last call, which may run past the minimum, has its time
    // in the divisor just as it is in count. 3000 calls in 3000 ms give 1000 per second.
    return count * 1e3 / (cpuMs() - start);
}

struct ParseRow
{
    QString name;
    double domMs;
    double fullMs;
};

// Each kind runs in a row after one untimed run: how fast a large parse is depends on what the
// previous one left in the allocator, so every run follows a run of its own kind.
ParseRow measureParse(const QString &name, CommandType::TypeId type, const QString &xml, int runs)
{
    // The document is created and destroyed within the timed call, as Response is in full, so both
    // sides include setup and teardown.
    const auto bare = [&] {
        QDomDocument doc;
        doc.setContent(xml);
    };
    bool ok = true;
    const auto full = [&] {
        Response response;
        // init stands before ok so that it runs on every pass. The other way round, one failure
        // would skip all later parses and the median would time empty calls.
        ok = response.init(type, xml) && ok;
    };
    bare();
    const double dom = medianMs(runs, bare);
    full();
    const double parsed = medianMs(runs, full);
    if (!ok)
        qWarning("%s: the answer did not parse", qPrintable(name));
    return { name, dom, parsed };
}

// The zero defaults are what main prints when the key or its blob cannot be made.
struct Signing
{
    double capiPerSecond = 0;
    double rawPerSecond = 0;
};

// Both rates use one key and one text. CalcCapi receives the key as a blob on every call, while
// the raw loop reuses the loaded EVP_PKEY, so the gap between them includes reading the blob.
Signing measureSigning()
{
    Signing result;
    EVP_PKEY *key = EVP_RSA_gen(2048);
    BIO *bio = BIO_new(BIO_s_mem());
    if (!key || !bio || i2b_PrivateKey_bio(bio, key) <= 0)
        return result;
    char *blobData = nullptr;
    const long blobSize = BIO_get_mem_data(bio, &blobData);
    // BIO_get_mem_data only lends a pointer into the BIO's buffer; QByteArray copies the bytes, so
    // blob does not depend on the BIO afterwards.
    const QByteArray blob(blobData, int(blobSize));
    const QByteArray text("Check17p10099.50100.002026-12-01T09:30:15account1234567890"
                          "0b9e3c1e-7f1a-4a57-9e36-6c1b2f0d8a11");

    result.capiPerSecond = ratePerSecond(3000, [&] {
        QByteArray data = text;
        // Starts empty on each call, which lets the isEmpty() test speak for this call alone.
        QString signature;
        return Crypto::CalcCapi(data, signature, blob) == 1 && !signature.isEmpty();
    });
    std::vector<unsigned char> signature(size_t(EVP_PKEY_size(key)));
    result.rawPerSecond = ratePerSecond(3000, [&] {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // EVP_DigestSign reads length as the buffer's capacity and overwrites it with the
        // signature's size, so it is set again for each call.
        size_t length = signature.size();
        const bool ok = EVP_DigestSignInit(ctx, nullptr, EVP_md5(), nullptr, key) == 1
                && EVP_DigestSign(ctx, signature.data(), &length,
                                  reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size())) == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    });
    BIO_free(bio);
    EVP_PKEY_free(key);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = 11;

    const QString catalogue = providerCatalogue();
    const QString commissionText = commissions();
    const QString rateText = rates();
    // The order here must match texts below, where sizes are paired with rows by index.
    const QList<ParseRow> rows = {
        measureParse(QStringLiteral("provider catalogue"), CommandType::ProviderList, catalogue, runs),
        measureParse(QStringLiteral("commissions"), CommandType::Commissions, commissionText, runs),
        measureParse(QStringLiteral("rates"), CommandType::Rates, rateText, runs),
    };

    out << QStringLiteral("Parsing (%1 entries, %2 fields per provider; median of %3 runs, thread CPU time)\n")
           .arg(Entries).arg(FieldsPerProvider).arg(runs);
    out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QStringLiteral("answer"), -20)
           .arg(QStringLiteral("size KiB"), 9).arg(QStringLiteral("DOM ms"), 9)
           .arg(QStringLiteral("full ms"), 9).arg(QStringLiteral("ratio"), 7);
    const QStringList texts = { catalogue, commissionText, rateText };
    for (int i = 0; i < rows.size(); ++i) {
        const ParseRow &row = rows[i];
        out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(row.name, -20)
               .arg(texts[i].toUtf8().size() / 1024, 9)
               .arg(row.domMs, 9, 'f', 1).arg(row.fullMs, 9, 'f', 1)
               .arg(row.fullMs / row.domMs, 7, 'f', 2);
    }
    out << QStringLiteral("target: full parse within 2.00x of the bare DOM parse\n\n");

    const Signing signing = measureSigning();
    out << QStringLiteral("Signing, RSA-2048 over MD5 (at least 3 s of CPU time each)\n");
    out << QStringLiteral("%1 %2\n").arg(QStringLiteral("method"), -34).arg(QStringLiteral("signs/s"), 9);
    out << QStringLiteral("%1 %2\n").arg(QStringLiteral("Crypto::CalcCapi (blob read, sign)"), -34)
           .arg(signing.capiPerSecond, 9, 'f', 1);
    out << QStringLiteral("%1 %2\n").arg(QStringLiteral("raw OpenSSL, key loaded"), -34)
           .arg(signing.rawPerSecond, 9, 'f', 1);
    // A zero raw rate gives a share of 0 instead of a division by zero. 900 signs against 1000
    // give 0.900, above the 0.80 target.
    const double share = signing.rawPerSecond > 0 ? signing.capiPerSecond / signing.rawPerSecond : 0;
    out << QStringLiteral("capi rate / raw rate: %1 (target: at least 0.80)\n").arg(share, 0, 'f', 3);
    // BenchFigure::print writes through printf, so the tables buffered in out have to go first to
    // stay ahead of the figures.
    out.flush();
    for (const ParseRow &row : rows)
        BenchFigure::print(QStringLiteral("parse %1").arg(row.name), row.fullMs, row.domMs, QStringLiteral("ms"),
                           QStringLiteral("<= 2x"));
    BenchFigure::print(QStringLiteral("capi signing rate"), QStringLiteral("%1 /s").arg(signing.capiPerSecond, 0, 'f', 1),
                       QStringLiteral("%1 /s").arg(signing.rawPerSecond, 0, 'f', 1), QStringLiteral("%1x").arg(share, 0, 'f', 3),
                       QStringLiteral(">= 0.80x"));
    // Missed targets and failed parses show in the output only; the exit code stays 0.
    return 0;
}
