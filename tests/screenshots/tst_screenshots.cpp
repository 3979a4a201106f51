// Runs the screenshot program into a temporary folder: every registered window gives a PNG that is
// not one flat colour, and the forms' windows are among them.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void rendersEveryRegisteredWindow()
    {
        QProcess list;
        list.start(SCREENSHOTS_PROGRAM, {"--list"});
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.exitCode(), 0);
        const QStringList names = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const char *expected : {"forms_dialog", "forms_wait", "forms_payment", "forms_smartlayout", "sane_options", "sane_select",
                                     "startup_error_win8", "startup_blocking_dark", "startup_update_new",
                                     "startup_code_start_win8", "startup_code_ended_win8", "startup_help_win8",
                                     "updates_version_checking", "updates_version_error",
                                     "updates_version_required", "updates_version_optional",
                                     "updates_provider_update",
                                     "signin_login", "signin_register", "signin_initialization", "signin_device_error",
                                     "cashbox_balance", "cashbox_cash_state", "cashbox_cashin", "cashbox_encashment",
                                     "vouchers_pin_wait", "vouchers_pin_pay", "vouchers_pin_payment_wait",
                                     "vouchers_pin_none", "vouchers_itur_find", "vouchers_itur_pay",
                                     "vouchers_carprice_fields", "vouchers_carprice_scan_choice_file",
                                     "vouchers_carprice_scan_choice_skip", "vouchers_carprice_scan_choice_camera",
                                     "vouchers_carprice_scan_choice_scanner", "vouchers_carprice_camera",
                                     "vouchers_carprice_page_confirm", "vouchers_carprice_page_confirm_pdf",
                                     "vouchers_carprice_sum",
                                     "checkid_phone", "checkid_check", "checkid_name", "checkid_phone_error",
                                     "checkid_name_error", "checkid_error", "ident_wait", "ident_input",
                                     "ident_result", "ident_error", "ident_person_camera", "ident_open_photo",
                                     "ident_photo_confirm", "ident_document_scanner",
                                     "ident_document_camera_button", "ident_document_plain",
                                     "ident_document_camera", "ident_page_confirm", "ident_page_confirm_pdf",
                                     "payschemes_check", "payschemes_pay_attributes", "payschemes_precheck",
                                     "payschemes_correct", "payschemes_error", "payschemes_transfer_locked",
                                     "payschemes_penalty",
                                     "transfers_send_data", "transfers_send_sum", "transfers_send_done",
                                     "transfers_send_error", "transfers_grant_input", "transfers_grant_code",
                                     "transfers_grant_done", "transfers_grant_error", "refund_later", "refund_today",
                                     "refund_print", "refund_error",
                                     "payments_panel_all", "payments_panel_processing", "payments_panel_error",
                                     "payments_details_passed", "payments_details_process", "payments_details_error",
                                     "payments_details_refunded", "payments_details_encashment",
                                     "payments_details_cashin", "payments_copy_question", "payments_balance_open",
                                     "payments_scheme_over_window", "payments_print_failure",
                                     "window_main_1280", "window_main_1000", "window_catalogue_all_1280",
                                     "window_catalogue_all_1000", "window_catalogue_group_1280",
                                     "window_catalogue_group_1000", "window_search_1280", "window_search_1000",
                                     "window_update_question_1280", "window_update_question_1000",
                                     "window_error_1280", "window_error_1000",
                                     "reports_payments", "reports_cash", "settings_full_personal",
                                     "settings_full_printing", "settings_full_network", "settings_full_feedback",
                                     "settings_reduced",
                                     "utility_electrocity_check", "utility_electrocity_pay", "utility_electrocity_wait",
                                     "utility_electrocity_error", "utility_gisgmp_find", "utility_gisgmp_bills",
                                     "utility_gisgmp_pay", "utility_gisgmp_error"})
            QVERIFY2(names.contains(expected), expected);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(SCREENSHOTS_PROGRAM, {folder.path()});
        QVERIFY(run.waitForFinished(240000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);

        for (const QString &name : names) {
            const QImage image(folder.filePath(name + ".png"));
            QVERIFY2(!image.isNull(), qPrintable(name));
            QVERIFY2(image.width() > 50 && image.height() > 50, qPrintable(name));
            const QRgb first = image.pixel(0, 0);
            bool varied = false;
            for (int y = 0; y < image.height() && !varied; y += 3)
                for (int x = 0; x < image.width() && !varied; x += 3)
                    varied = image.pixel(x, y) != first;
            QVERIFY2(varied, qPrintable(name + " is one flat colour"));
        }
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
