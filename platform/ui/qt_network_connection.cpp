#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include "network_connection.h"
#include "qt_painter_context.h"

namespace ui {
namespace {

std::optional<std::string> FetchOnce(const platform::UrlRequest& request) {
    if (!platform::IsHttpsAddress(request.url) || !QCoreApplication::instance())
        return std::nullopt;
    QNetworkRequest ask(QUrl(QString::fromStdString(request.url)));
    ask.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    ask.setTransferTimeout(request.timeoutSeconds * 1000);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!request.caFile.empty()) {
        const QList<QSslCertificate> roots =
            QSslCertificate::fromPath(QString::fromStdString(request.caFile));
        // A named file without certificates trusts nothing.
        if (roots.isEmpty()) return std::nullopt;
        ssl.setCaCertificates(roots);
    }
    ask.setSslConfiguration(ssl);

    QNetworkAccessManager manager;
    QEventLoop loop;
    QNetworkReply* reply = manager.get(ask);
    std::string body;
    bool tooLong = false;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        const QByteArray piece = reply->readAll();
        if (body.size() + size_t(piece.size()) > request.maxBody) {
            tooLong = true;
            reply->abort();
            return;
        }
        body.append(piece.constData(), size_t(piece.size()));
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const QByteArray rest = reply->readAll();
    if (body.size() + size_t(rest.size()) > request.maxBody) tooLong = true;
    body.append(rest.constData(), size_t(rest.size()));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool failed = reply->error() != QNetworkReply::NoError;
    delete reply;
    if (failed || tooLong || status != 200) return std::nullopt;
    return body;
}

}  // namespace

NetworkUrlConnection::NetworkUrlConnection() { EnsureQtApplication(true); }

std::optional<std::string> NetworkUrlConnection::Fetch(const platform::UrlRequest& request) {
    return FetchOnce(request);
}

bool NetworkUrlConnection::Get(const platform::UrlRequest& request, Done done) {
    return platform::FetchInBackground(request, std::move(done), &FetchOnce);
}

}  // namespace ui
