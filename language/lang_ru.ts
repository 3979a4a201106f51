<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AbstractPaymentFieldView</name>
    <message>
        <location filename="../companion/forms/abstractpaymentfieldview.cpp" line="+65"/>
        <source>Wrong value</source>
        <translation>Неверное значение</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Field &quot;%1&quot; is not filled in completely</source>
        <translation>Поле «%1» заполнено не полностью</translation>
    </message>
</context>
<context>
    <name>AbstractPaymentProcess</name>
    <message>
        <location filename="../libs/paySchemes/userflow/abstractpaymentprocess.cpp" line="+76"/>
        <source>Response waiting timeout</source>
        <translation>Истекло время ожидания ответа</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>The rate of the provider&apos;s currency is not known: the payment cannot be taken.</source>
        <translation>Курс валюты провайдера неизвестен: платёж нельзя принять.</translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/userflow/abstractpaymentprocess_ending.cpp" line="+100"/>
        <source>The payment was deleted before it was sent: hand %1 back to the customer.</source>
        <translation>Платёж удалён до отправки: верните клиенту %1.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The payment was not saved. Nothing was paid: try again.</source>
        <translation>Платёж не сохранён, оплата не проведена. Повторите попытку.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The check could not be saved. Nothing was sent; please try again.</source>
        <translation>Проверку не удалось сохранить, ничего не отправлено. Повторите попытку.</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Print precheck</source>
        <translation>Печать пречека</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+23"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Processing of payment...</source>
        <translation>Проведение платежа...</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Payment in process. Please, wait</source>
        <translation>Платёж проводится. Подождите, пожалуйста</translation>
    </message>
</context>
<context>
    <name>AuthorizationProcess</name>
    <message>
        <location filename="../veltoClient/authorizationprocess.cpp" line="+156"/>
        <source>Private key not found in %1</source>
        <translation>Закрытый ключ не найден: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+20"/>
        <location line="+115"/>
        <source>Sing in error</source>
        <translation>Ошибка входа</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>User not found or private key not valid. </source>
        <translation>Пользователь не найден или закрытый ключ недействителен. </translation>
    </message>
    <message>
        <location line="+24"/>
        <source>This user already exists</source>
        <translation>Такой пользователь уже существует</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error create a new user</source>
        <translation>Не удалось создать нового пользователя</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>Server is not responding</source>
        <translation>Сервер не отвечает</translation>
    </message>
</context>
<context>
    <name>BalanceWidget</name>
    <message>
        <location filename="../libs/deskwindow/balancewidget.ui" line="+9"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>&lt;a href=&quot;balance&quot; style=&quot;color:white; text-decoration:none; font-weight: bold;&quot;&gt;Баланс&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;balance&quot; style=&quot;color:white; text-decoration:none; font-weight: bold;&quot;&gt;Баланс&lt;/a&gt;</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>В кассе</source>
        <translation>В кассе</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Выручка</source>
        <translation>Выручка</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Возвраты</source>
        <translation>Возвраты</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/balancewidget.cpp" line="+33"/>
        <source>Available</source>
        <translation>Доступно</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+7"/>
        <source>In cashbox</source>
        <translation>В кассе</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>could not be read</source>
        <translation>не удалось прочитать</translation>
    </message>
</context>
<context>
    <name>BaseWidget</name>
    <message>
        <location filename="../companion/forms/basewidget.cpp" line="+154"/>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please wait...</source>
        <translation>Подождите...</translation>
    </message>
    <message>
        <location filename="../companion/forms/formhelpers.cpp" line="+22"/>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
</context>
<context>
    <name>CarPriceScheme</name>
    <message>
        <location filename="../libs/paySchemes/carpricescheme/carpricescheme.cpp" line="+98"/>
        <location filename="../libs/paySchemes/carpricescheme/carpricescheme_capture.cpp" line="+205"/>
        <source>Proceed</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Enter amount</source>
        <translation>Введите сумму</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>The document %1 can no longer be read. Capture it again.</source>
        <translation>Документ %1 больше не читается. Получите его заново.</translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/carpricescheme/carpricescheme_capture.cpp" line="-159"/>
        <source>Select scan image file</source>
        <translation>Выбрать файл скана</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Passport scan</source>
        <translation>Скан паспорта</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Contract scan</source>
        <translation>Скан договора</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select scan image file of passport</source>
        <translation>Выберите файл со сканом паспорта</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Select scan image file of contract</source>
        <translation>Выберите файл со сканом договора</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>From scanner</source>
        <translation>Со сканера</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Make camera snapshot</source>
        <translation>Снимок с камеры</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>The documents folder cannot be written</source>
        <translation>Нет доступа на запись в папку документов</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The scanner could not be started</source>
        <translation>Не удалось запустить сканер</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The scan failed</source>
        <translation>Сканирование не удалось</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Direct Web-Camera on document</source>
        <translation>Наведите веб-камеру на документ</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+57"/>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <location line="-53"/>
        <source>Make Snapshot</source>
        <translation>Сделать снимок</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>There is no picture from the camera yet</source>
        <translation>Изображение с камеры ещё не получено</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The snapshot could not be saved</source>
        <translation>Не удалось сохранить снимок</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Document scan</source>
        <translation>Скан документа</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add page</source>
        <translation>Добавить страницу</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>The document could not be written</source>
        <translation>Не удалось записать документ</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Press &quot;Close&quot; to go back, correct what the message names and try again.</source>
        <translation>Нажмите «Закрыть», чтобы вернуться, исправьте то, что указано в сообщении, и повторите попытку.</translation>
    </message>
</context>
<context>
    <name>CashBoxContent</name>
    <message>
        <location filename="../libs/deskwindow/cashboxcontent.ui" line="+20"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+30"/>
        <location line="+17"/>
        <source>TextLabel</source>
        <translation>Текст</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Enter inspector name</source>
        <translation>Введите ФИО инкассатора</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Make X report</source>
        <translation>Снять X-отчёт</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Make Z report</source>
        <translation>Снять Z-отчёт</translation>
    </message>
</context>
<context>
    <name>CashBoxHeader</name>
    <message>
        <location filename="../libs/deskwindow/cashboxheader.ui" line="+32"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Balance info</source>
        <translation>Баланс</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Cash state</source>
        <translation>Состояние кассы</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Add money to cashbox</source>
        <translation>Внести в кассу</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Make encashment</source>
        <translation>Инкассировать</translation>
    </message>
</context>
<context>
    <name>CashBoxOperations</name>
    <message>
        <location filename="../libs/deskwindow/cashboxoperations.cpp" line="+100"/>
        <location line="+494"/>
        <source>Cashbox</source>
        <translation>Касса</translation>
    </message>
    <message>
        <location line="-397"/>
        <location line="+330"/>
        <source>could not be read</source>
        <translation>не удалось прочитать</translation>
    </message>
    <message>
        <location line="-302"/>
        <source>Cash flow</source>
        <translation>Движение средств</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add money</source>
        <translation>Внести</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Enter amount to input in cashbox</source>
        <translation>Введите сумму внесения в кассу</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Encashment</source>
        <translation>Инкассировать</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Amount to output from cashbox</source>
        <translation>Сумма изъятия из кассы</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>Cashin error</source>
        <translation>Ошибка внесения</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Encashment error</source>
        <translation>Ошибка инкассации</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>The cash service has not answered yet, so the outcome of the operation is not known. Do not repeat it: once the service answers, it shows in the balance and in the cash-flow report</source>
        <translation>Кассовый сервис ещё не ответил, поэтому результат операции пока неизвестен. Не повторяйте её: когда сервис ответит, результат появится в балансе и в отчёте о движении средств</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>X report error: %1</source>
        <translation>Ошибка X-отчёта: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Z report error: %1</source>
        <translation>Ошибка Z-отчёта: %1</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Dealer balance</source>
        <translation>Баланс дилера</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dealer overdraft</source>
        <translation>Овердрафт дилера</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Current state</source>
        <translation>Текущее состояние</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To</source>
        <translation>по</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Operations</source>
        <translation>Операции</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Count</source>
        <translation>Количество</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Income</source>
        <translation>Приход</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Expense</source>
        <translation>Расход</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Operations current user</source>
        <translation>Операции текущего пользователя</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Operations user &apos;%1&apos;</source>
        <translation>Операции пользователя «%1»</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Total</source>
        <translation>Итого</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Incomming amount</source>
        <translation>Принято</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Collected fee</source>
        <translation>Собрано комиссии</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Amount in cashbox</source>
        <translation>Сумма в кассе</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Amount in KKM</source>
        <translation>Сумма в ККМ</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Making a encashment</source>
        <translation>Проведение инкассации</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Adding money to the cashier</source>
        <translation>Внесение денег в кассу</translation>
    </message>
</context>
<context>
    <name>CashHandler</name>
    <message>
        <location filename="../libs/deskwindow/cashhandler.cpp" line="+66"/>
        <source>The previous cash operation is still waiting for the cash service&apos;s answer. Please try again later</source>
        <translation>Предыдущая кассовая операция ещё ждёт ответа кассового сервиса. Повторите попытку позже</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The number of the last cash-in is not known: the cash service did not answer at sign-in. Sign in again when the cash service can be reached</source>
        <translation>Номер последнего внесения неизвестен: кассовый сервис не ответил при входе. Войдите снова, когда кассовый сервис будет доступен</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The number of the last encashment is not known: the cash service did not answer at sign-in. Sign in again when the cash service can be reached</source>
        <translation>Номер последней инкассации неизвестен: кассовый сервис не ответил при входе. Войдите снова, когда кассовый сервис будет доступен</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The amount in the cash box could not be read, so no cash operation can be made now. Restart the program; if the error repeats, contact support</source>
        <translation>Не удалось прочитать сумму в кассе, поэтому кассовую операцию сейчас выполнить нельзя. Перезапустите программу; если ошибка повторится, обратитесь в поддержку</translation>
    </message>
</context>
<context>
    <name>CheckIdentification</name>
    <message>
        <location filename="../libs/paySchemes/checkidentification/checkidentification.cpp" line="+117"/>
        <source>Enter phone number</source>
        <translation>Введите номер телефона</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Phone number</source>
        <translation>Номер телефона</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Identification checking</source>
        <translation>Проверка идентификации</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wait for identifcation checking</source>
        <translation>Дождитесь окончания проверки идентификации</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cheking</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+18"/>
        <location line="+6"/>
        <source>Process error</source>
        <translation>Ошибка процесса</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Number %1 is not identified</source>
        <translation>Номер %1 не идентифицирован</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Enter first name</source>
        <translation>Введите имя</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Enter last name</source>
        <translation>Введите фамилию</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Check Info</source>
        <translation>Проверка данных</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Check</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Number %1 is not match to name %2 %3</source>
        <translation>Номер %1 не соответствует имени «%2 %3»</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+34"/>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>Press &quot;Identify&quot; to identify the client, or close the check.</source>
        <translation>Нажмите «Идентифицировать», чтобы идентифицировать клиента, или закройте проверку.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Identify</source>
        <translation>Идентифицировать</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Check the connection to the gateway and try again. If it keeps failing, contact support.</source>
        <translation>Проверьте связь со шлюзом и повторите попытку. Если ошибка не исчезает, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Operation timeout error</source>
        <translation>Истекло время ожидания операции</translation>
    </message>
</context>
<context>
    <name>CheckVersionProcess</name>
    <message>
        <location filename="../veltoClient/checkversionprocess.cpp" line="+90"/>
        <source>Program update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+143"/>
        <location line="+47"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="-188"/>
        <source>Checking for new version</source>
        <translation>Проверка наличия новой версии</translation>
    </message>
    <message>
        <location line="+29"/>
        <location line="+16"/>
        <source>Download error</source>
        <translation>Ошибка загрузки</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Invalid versions format</source>
        <translation>Неверный формат файла версий</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>To proceed working with program&lt;br&gt;you need to download new version %1&lt;br&gt;%2&lt;br&gt;change log %3</source>
        <translation>Чтобы продолжить работу с программой,&lt;br&gt;загрузите новую версию %1&lt;br&gt;%2&lt;br&gt;Список изменений %3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>New version %1 of program is available&lt;br&gt;%2&lt;br&gt;change log %3</source>
        <translation>Доступна новая версия программы %1&lt;br&gt;%2&lt;br&gt;Список изменений %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Proceed</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The program closes. Check the connection to the update server and start the program again; if the error repeats, contact support.</source>
        <translation>Программа будет закрыта. Проверьте связь с сервером обновлений и запустите программу снова; если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Operation timeout error</source>
        <translation>Истекло время ожидания операции</translation>
    </message>
</context>
<context>
    <name>ComboBoxFieldView</name>
    <message>
        <location filename="../companion/forms/comboboxfieldview.cpp" line="+9"/>
        <source>Select</source>
        <translation>Выберите</translation>
    </message>
</context>
<context>
    <name>CommissionCalculatorView</name>
    <message>
        <location filename="../companion/forms/commissioncalculatorview.cpp" line="+61"/>
        <source>Amount</source>
        <translation>Сумма</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Credited amount</source>
        <translation>К зачислению</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>from %1 to %2</source>
        <translation>от %1 до %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>from %1</source>
        <translation>от %1</translation>
    </message>
</context>
<context>
    <name>CommissionCoupling</name>
    <message>
        <location filename="../libs/paySchemes/userflow/commissioncoupling.cpp" line="+94"/>
        <source>from %1</source>
        <translation>от %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>from %1 to %2</source>
        <translation>от %1 до %2</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>The amount must be at least %1.</source>
        <translation>Сумма должна быть не меньше %1.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The amount must be from %1 to %2.</source>
        <translation>Сумма должна быть от %1 до %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The credited amount does not match the amount: correct the amount or the credited amount.</source>
        <translation>Сумма к зачислению не соответствует сумме платежа: исправьте сумму или сумму к зачислению.</translation>
    </message>
</context>
<context>
    <name>CopyCheckConfirm</name>
    <message>
        <location filename="../libs/deskwindow/copycheckconfirm.cpp" line="+12"/>
        <source>Payment receipt</source>
        <translation>Чек платежа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Payment was not registered on cash register</source>
        <translation>Платёж не зарегистрирован на кассовом аппарате</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Print receipt</source>
        <translation>Печать чека</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Register and print receipt</source>
        <translation>Зарегистрировать и напечатать чек</translation>
    </message>
</context>
<context>
    <name>CreateMoneyTransfer</name>
    <message>
        <location filename="../libs/paySchemes/createmoneytransfer/createmoneytransfer.cpp" line="+95"/>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Money transfer</source>
        <translation>Денежный перевод</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Accept</source>
        <translation>Принять</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Enter transfer sum</source>
        <translation>Введите сумму перевода</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>The money transfer was not saved. Nothing was sent: try again.</source>
        <translation>Денежный перевод не сохранён, ничего не отправлено. Повторите попытку.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Press &quot;Close&quot; to return to the amount, correct it if needed and accept again.</source>
        <translation>Нажмите «Закрыть», чтобы вернуться к сумме, при необходимости исправьте её и подтвердите снова.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Money transfer created</source>
        <translation>Денежный перевод создан</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Print receipt</source>
        <translation>Печать чека</translation>
    </message>
</context>
<context>
    <name>DefaultPaymentScheme</name>
    <message>
        <location filename="../libs/paySchemes/defaultpaymentscheme/defaultpaymentscheme.cpp" line="+175"/>
        <source>Response waiting timeout</source>
        <translation>Истекло время ожидания ответа</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Press &quot;Close&quot; to return to the payment, check its details with the payer and try again.</source>
        <translation>Нажмите «Закрыть», чтобы вернуться к платежу, сверьте его данные с плательщиком и повторите попытку.</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>repeat payment %1</source>
        <translation>повтор платежа %1</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The payment cannot be retried: its amount, %1, is outside the provider&apos;s current limits, %2.</source>
        <translation>Платёж нельзя провести повторно: его сумма, %1, выходит за нынешние пределы поставщика: %2.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>A retry pays exactly the original amount. To give the money back, use &quot;Refund money&quot; in the payment&apos;s details; for another amount, start a new payment.</source>
        <translation>Повторный платёж проводится ровно на исходную сумму. Чтобы вернуть деньги, нажмите «Вернуть деньги» в сведениях о платеже; для другой суммы начните новый платёж.</translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/defaultpaymentscheme/defaultpaymentscheme_form.cpp" line="+114"/>
        <source>Print precheck</source>
        <translation>Печать пречека</translation>
    </message>
    <message>
        <location line="-59"/>
        <location line="+63"/>
        <source>Check</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>Correct</source>
        <translation>Исправить</translation>
    </message>
</context>
<context>
    <name>DeskWindow</name>
    <message>
        <location filename="../libs/deskwindow/deskwindow.ui" line="+152"/>
        <source>Payments history report</source>
        <translation>Отчёт по платежам</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Cash flow report</source>
        <translation>Отчёт о движении средств</translation>
    </message>
    <message>
        <location line="+368"/>
        <source>Return to main screen</source>
        <translation>Вернуться на главный экран</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Оплата</source>
        <translation>Оплата</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Update providers information</source>
        <translation>Обновить данные поставщиков</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow.cpp" line="+234"/>
        <source>Bank Transfer</source>
        <translation>Банковский перевод</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Payment</source>
        <translation>Оплата</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send Money</source>
        <translation>Отправить перевод</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Grant Money</source>
        <translation>Выплатить перевод</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Card Transfer</source>
        <translation>Перевод на карту</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Identification</source>
        <translation>Идентификация</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Update providers</source>
        <translation>Обновление поставщиков</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Do you really want to update providers information?</source>
        <translation>Обновить данные поставщиков?</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Close this message and try again. If the error repeats, contact support.</source>
        <translation>Закройте это сообщение и повторите попытку. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../libs/deskwindow/deskwindow_receipt.cpp" line="+286"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+24"/>
        <source>Logout</source>
        <translation>Выход</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Do you really want to quit?</source>
        <translation>Выйти из программы?</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>A cash operation is waiting for the cash service&apos;s answer, so the program cannot be closed now: the answer would not be recorded at the desk.</source>
        <translation>Кассовая операция ждёт ответа кассового сервиса, поэтому программу сейчас нельзя закрыть: ответ не будет записан на кассе.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wait for the answer, then close the program again.</source>
        <translation>Дождитесь ответа, затем закройте программу ещё раз.</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_actions.cpp" line="+25"/>
        <source>Choose another action in the payment&apos;s details, or start a new payment.</source>
        <translation>Выберите другое действие в подробностях платежа или начните новый платёж.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Payment with id %1 not found</source>
        <translation>Платёж с номером %1 не найден</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open the payment again from today&apos;s payments or the payments report.</source>
        <translation>Откройте платёж снова из платежей за сегодня или из отчёта по платежам.</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+18"/>
        <source>Operation not supported for this payment</source>
        <translation>Для этого платежа операция недоступна</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_hosting.cpp" line="+34"/>
        <source>Try again. If the error repeats, restart the program or contact support.</source>
        <translation>Повторите попытку. Если ошибка повторится, перезапустите программу или обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>Provider not active for current user</source>
        <translation>Поставщик недоступен для текущего пользователя</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Update the providers information, or choose another provider.</source>
        <translation>Обновите информацию о поставщиках или выберите другого поставщика.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Current payment process can not be stopped</source>
        <translation>Текущий платёж нельзя прервать</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finish or close the open payment first, then try again.</source>
        <translation>Сначала завершите или закройте открытый платёж, затем повторите попытку.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Payment process creation error</source>
        <translation>Не удалось создать платёж</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Error on start of payment process</source>
        <translation>Не удалось начать платёж</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>Look at the balance and the cash-flow report before you repeat an operation. If the error repeats, contact support.</source>
        <translation>Прежде чем повторять операцию, посмотрите баланс и отчёт о движении средств. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_receipt.cpp" line="-188"/>
        <source>No receipt was printed for &quot;%1&quot;: its receipt template is missing or empty.</source>
        <translation>Чек для «%1» не напечатан: шаблон чека отсутствует или пуст.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>No receipt printer is set up, and receipts are not printed on the system printer.</source>
        <translation>Чековый принтер не настроен, а печать чеков на системном принтере выключена.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The receipt printer is running out of paper.</source>
        <translation>В чековом принтере заканчивается бумага.</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+26"/>
        <source>The receipt was not printed: %1</source>
        <translation>Чек не напечатан: %1</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>The receipt was printed, but the paper could not be fed or cut: %1</source>
        <translation>Чек напечатан, но бумагу не удалось промотать или отрезать: %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The receipt could not be opened on the fiscal registrator: %1</source>
        <translation>Не удалось открыть чек на фискальном регистраторе: %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The refund was not registered on the fiscal registrator: %1</source>
        <translation>Возврат не зарегистрирован на фискальном регистраторе: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The sale was not registered on the fiscal registrator: %1</source>
        <translation>Продажа не зарегистрирована на фискальном регистраторе: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The payment was not registered on the fiscal registrator: %1</source>
        <translation>Оплата не зарегистрирована на фискальном регистраторе: %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The receipt was not closed on the fiscal registrator: %1</source>
        <translation>Чек не закрыт на фискальном регистраторе: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The receipt was registered, but its fiscal numbers could not be read: %1</source>
        <translation>Чек зарегистрирован, но его фискальные номера не удалось прочитать: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The receipt was registered, but its fiscal numbers could not be stored with payment %1.</source>
        <translation>Чек зарегистрирован, но его фискальные номера не удалось сохранить в платеже %1.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The document was not printed: no system printer is available.</source>
        <translation>Документ не напечатан: нет доступного системного принтера.</translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+10"/>
        <source>The document was not printed: the system printer could not be started.</source>
        <translation>Документ не напечатан: не удалось запустить системный принтер.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Printing error</source>
        <translation>Ошибка печати</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Check the receipt printer in the settings and that it is on, connected and has paper, then print the receipt again from the payment&apos;s details.</source>
        <translation>Проверьте принтер чеков в настройках: он должен быть включён, подключён и заправлен бумагой. Затем напечатайте чек снова из подробностей платежа.</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_statuses.cpp" line="+122"/>
        <source>&quot;Mirel&quot; client version %1 - Operator: %2 (%3)</source>
        <translation>Клиент «Mirel» версии %1 — оператор: %2 (%3)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Available</source>
        <translation>Доступно</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>In cashbox</source>
        <translation>В кассе</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>could not be read</source>
        <translation>не удалось прочитать</translation>
    </message>
</context>
<context>
    <name>DeviceHub::PrinterDevice</name>
    <message>
        <location filename="../libs/devicehub/printerdevice.cpp" line="+87"/>
        <source>No error</source>
        <translation>Нет ошибок</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+25"/>
        <source>No connection with printer</source>
        <translation>Нет связи с принтером</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Check is closed, operation impossible</source>
        <translation>Чек закрыт, операция невозможна</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check is opened, operation impossible</source>
        <translation>Чек открыт, операция невозможна</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paper end</source>
        <translation>Закончилась бумага</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session exceeds 24 hours</source>
        <translation>Смена превысила 24 часа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session is opened, operation impossible</source>
        <translation>Смена открыта, операция невозможна</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session is closed, operation impossible</source>
        <translation>Смена закрыта, операция невозможна</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check isn&apos;t payed or payed not completely</source>
        <translation>Чек не оплачен или оплачен не полностью</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+20"/>
        <source>Cutter error</source>
        <translation>Ошибка отрезчика</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+20"/>
        <source>Printer overheat</source>
        <translation>Перегрев принтера</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Not supported in current cash register mode</source>
        <translation>Не поддерживается в текущем режиме ККМ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Connection with printer established</source>
        <translation>Связь с принтером установлена</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Printer cover is open</source>
        <translation>Открыта крышка принтера</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mechanical error</source>
        <translation>Механическая ошибка</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>flash memory error</source>
        <translation>Ошибка флеш-памяти</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Firmware error</source>
        <translation>Ошибка микропрограммы</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Memory error</source>
        <translation>Ошибка памяти</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Power error</source>
        <translation>Ошибка питания</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper OK</source>
        <translation>Чековая лента в порядке</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper ends</source>
        <translation>Чековая лента заканчивается</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper is over</source>
        <translation>Чековая лента закончилась</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper jam</source>
        <translation>Замятие чековой ленты</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session is opened</source>
        <translation>Смена открыта</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session closed</source>
        <translation>Смена закрыта</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check is opened</source>
        <translation>Чек открыт</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check closed</source>
        <translation>Чек закрыт</translation>
    </message>
</context>
<context>
    <name>DisposableCodeResultCode</name>
    <message>
        <location filename="../companion/common/disposablecoderesultcode.cpp" line="+10"/>
        <source>The one-time password has been sent</source>
        <translation>Одноразовый пароль отправлен</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The one-time password could not be sent</source>
        <translation>Не удалось отправить одноразовый пароль</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too many one-time password requests</source>
        <translation>Слишком много запросов одноразового пароля</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No answer to the one-time password request</source>
        <translation>Нет ответа на запрос одноразового пароля</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown one-time password error</source>
        <translation>Неизвестная ошибка одноразового пароля</translation>
    </message>
</context>
<context>
    <name>DisposableCodeWindow</name>
    <message>
        <location filename="../veltoClient/disposablecodewindow.cpp" line="+21"/>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send password again</source>
        <translation>Отправить пароль повторно</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enter the one-time password sent to your phone</source>
        <translation>Введите одноразовый пароль, отправленный на ваш телефон</translation>
    </message>
</context>
<context>
    <name>DocumentFiles</name>
    <message>
        <location filename="../libs/paySchemes/documentfiles/documentfiles.cpp" line="+35"/>
        <source>Select file</source>
        <translation>Выберите файл</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>The file %1 cannot be read</source>
        <translation>Не удалось прочитать файл %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 is too large</source>
        <translation>Файл %1 слишком большой</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file %1 is not a PDF document</source>
        <translation>Файл %1 — не документ PDF</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The picture in the file %1 is too large</source>
        <translation>Изображение в файле %1 слишком большое</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 is not a readable image</source>
        <translation>Файл %1 — не изображение или повреждён</translation>
    </message>
</context>
<context>
    <name>ElectrocityScheme</name>
    <message>
        <location filename="../libs/paySchemes/electrocityscheme/electrocityscheme.cpp" line="+64"/>
        <source>Check</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>The check was answered as a paid payment. Nothing was paid or printed here; please look at the payment statuses.</source>
        <translation>На проверку пришёл ответ как на проведённый платёж. Здесь ничего не оплачено и не напечатано: посмотрите статусы платежей.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The gateway has not finished the payment yet. The payment goes on; its result will show in the payment statuses.</source>
        <translation>Шлюз ещё не завершил платёж. Платёж продолжается, его результат появится в статусах платежей.</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Arrears</source>
        <translation>Задолженность</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Check the meter number with the payer and start the payment again. If the error repeats, contact support.</source>
        <translation>Сверьте номер счётчика с плательщиком и начните платёж заново. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
</context>
<context>
    <name>Field</name>
    <message>
        <location filename="../companion/common/field.cpp" line="+24"/>
        <source>Field &quot;%1&quot; must be filled in</source>
        <translation>Заполните поле «%1»</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Field &quot;%1&quot; must have at least %2 characters</source>
        <translation>Поле «%1» должно содержать не менее %2 символов</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Field &quot;%1&quot; must have at most %2 characters</source>
        <translation>Поле «%1» должно содержать не более %2 символов</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Field &quot;%1&quot; has a wrong value</source>
        <translation>В поле «%1» неверное значение</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Choose a value of field &quot;%1&quot; from the list</source>
        <translation>Выберите значение поля «%1» из списка</translation>
    </message>
</context>
<context>
    <name>GisgmpScheme</name>
    <message>
        <location filename="../libs/paySchemes/gisgmpscheme/gisgmpscheme.cpp" line="+105"/>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Empty attributes received</source>
        <translation>Получены пустые данные</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Номер задолженности</source>
        <comment>bill_number</comment>
        <translation>Номер задолженности</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Дата создания</source>
        <comment>bill_date</comment>
        <translation>Дата создания</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Размер задолженности</source>
        <comment>charge_amount</comment>
        <translation>Размер задолженности</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Назначение платежа</source>
        <comment>BillFor</comment>
        <translation>Назначение платежа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Получатель платежа</source>
        <comment>TreasureBranch</comment>
        <translation>Получатель платежа</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <location line="+81"/>
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>The amount of this bill is not valid; it cannot be paid.</source>
        <translation>Сумма этого начисления неверна, его нельзя оплатить.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The amount must be the bill&apos;s total: %1.</source>
        <translation>Сумма должна равняться сумме начисления: %1.</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Check the document number with the payer and start the search again.</source>
        <translation>Сверьте номер документа с плательщиком и начните поиск заново.</translation>
    </message>
</context>
<context>
    <name>GrantMoneyTransfer</name>
    <message>
        <location filename="../libs/paySchemes/grantmoneytransfer/grantmoneytransfer.cpp" line="+125"/>
        <source>Transfer number</source>
        <translation>Номер перевода</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phone number</source>
        <translation>Номер телефона</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last name</source>
        <translation>Фамилия</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+206"/>
        <location line="+122"/>
        <source>Transfer cashout</source>
        <translation>Выплата перевода</translation>
    </message>
    <message>
        <location line="-328"/>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Get code error</source>
        <translation>Ошибка получения кода</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Transfer search error</source>
        <translation>Ошибка поиска перевода</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Transfer not found</source>
        <translation>Перевод не найден</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+4"/>
        <source>The transfer data from the gateway are not valid</source>
        <translation>Данные перевода от шлюза неверны</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The amount in the cash box could not be read, so the transfer cannot be paid out now</source>
        <translation>Не удалось прочитать сумму в кассе, поэтому выплатить перевод сейчас нельзя</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Insufficient funds to grant a transfer</source>
        <translation>Недостаточно средств для выплаты перевода</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Recipient information not correct</source>
        <translation>Данные получателя неверны</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>The identification data are not valid</source>
        <translation>Данные идентификации неверны</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Enter SMS code</source>
        <translation>Введите код из SMS</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Transfer in the amount of %1 is ready for cashout</source>
        <translation>Перевод на сумму %1 готов к выплате</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cashout</source>
        <translation>Выплатить</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Transfer amount</source>
        <translation>Сумма перевода</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The pay-out was not saved. Nothing was paid out.</source>
        <translation>Выплата не сохранена. Деньги не выданы.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Check the code with the recipient and enter it again.</source>
        <translation>Уточните код у получателя и введите его снова.</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+13"/>
        <source>Operation timeout error</source>
        <translation>Истекло время ожидания операции</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Check the transfer number and the recipient&apos;s data, then start the pay-out again. If the error repeats, contact support.</source>
        <translation>Проверьте номер перевода и данные получателя, затем начните выплату заново. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Print receipt</source>
        <translation>Напечатайте чек</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Amount to hand out: %1</source>
        <translation>Сумма к выдаче: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>The transfer was not paid out: the cash box does not hold its amount or the payment could not be saved.</source>
        <translation>Перевод не выплачен: в кассе нет нужной суммы или платёж не удалось сохранить.</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Payout money transfer № %1</source>
        <translation>Выплата денежного перевода № %1</translation>
    </message>
</context>
<context>
    <name>GroupWidget</name>
    <message>
        <location filename="../libs/deskwindow/groupwidget.ui" line="+21"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>TextLabel</source>
        <translation>Текст</translation>
    </message>
</context>
<context>
    <name>GroupsWidget</name>
    <message>
        <location filename="../libs/deskwindow/groupswidget.cpp" line="+31"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <location filename="../libs/helpview/helpview.cpp" line="+138"/>
        <source>&quot;Mirel&quot; client help</source>
        <translation>Справка клиента «Mirel»</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <location filename="../plugins/httpmanager/httpManager/httpmanager.cpp" line="+320"/>
        <source>Http aborted. Download failed: Status code %2</source>
        <translation>HTTP-запрос прерван. Загрузка не удалась: код состояния %2</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Download failed: %1. Error code %2</source>
        <translation>Загрузка не удалась: %1. Код ошибки %2</translation>
    </message>
</context>
<context>
    <name>IdentificationScheme</name>
    <message>
        <location filename="../libs/paySchemes/identificationscheme/identificationscheme.cpp" line="+112"/>
        <source>The file of field &quot;%1&quot; was not made by this identification and is not sent</source>
        <translation>Файл поля «%1» создан не этой идентификацией и не отправляется</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+44"/>
        <source>Operation failed</source>
        <translation>Операция не выполнена</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Initialization</source>
        <translation>Инициализация</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wait for identification process</source>
        <translation>Дождитесь окончания идентификации</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+73"/>
        <location filename="../libs/paySchemes/identificationscheme/identificationscheme_images.cpp" line="+112"/>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>Process error</source>
        <translation>Ошибка процесса</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Some required fields not set: </source>
        <translation>Не заполнены обязательные поля: </translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Identification</source>
        <translation>Идентификация</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Thank you</source>
        <translation>Спасибо</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Identification complete</source>
        <translation>Идентификация завершена</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Finish</source>
        <translation>Завершить</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Check the client&apos;s data and start the identification again. If the error repeats, contact support.</source>
        <translation>Проверьте данные клиента и начните идентификацию заново. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Operation timeout error</source>
        <translation>Истекло время ожидания операции</translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/identificationscheme/identificationscheme_images.cpp" line="-55"/>
        <source>Direct Web-Camera on person</source>
        <translation>Наведите веб-камеру на клиента</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+106"/>
        <source>Make Snapshot</source>
        <translation>Сделать снимок</translation>
    </message>
    <message>
        <location line="-105"/>
        <location line="+22"/>
        <location line="+30"/>
        <location line="+24"/>
        <location line="+30"/>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <location line="-103"/>
        <location line="+22"/>
        <location line="+54"/>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <location line="-61"/>
        <location line="+41"/>
        <source>Photo</source>
        <translation>Фото</translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Select client photo file</source>
        <translation>Выберите файл с фотографией клиента</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open photo</source>
        <translation>Открыть фото</translation>
    </message>
    <message>
        <location line="+51"/>
        <location line="+47"/>
        <source>Document scan</source>
        <translation>Скан документа</translation>
    </message>
    <message>
        <location line="-46"/>
        <source>Select document scan file</source>
        <translation>Выберите файл со сканом документа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open scan</source>
        <translation>Открыть скан</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>From scanner</source>
        <translation>Со сканера</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Make camera snapshot</source>
        <translation>Снимок с камеры</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Direct Web-Camera on document</source>
        <translation>Наведите веб-камеру на документ</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Add page</source>
        <translation>Добавить страницу</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>There is no picture from the camera yet</source>
        <translation>Изображение с камеры ещё не получено</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The snapshot could not be saved</source>
        <translation>Не удалось сохранить снимок</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>The scanner could not be started</source>
        <translation>Не удалось запустить сканер</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The scan failed</source>
        <translation>Сканирование не удалось</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The document could not be written</source>
        <translation>Не удалось записать документ</translation>
    </message>
</context>
<context>
    <name>InitializationProcess</name>
    <message>
        <location filename="../veltoClient/initializationprocess.cpp" line="+61"/>
        <source>Initilization</source>
        <translation>Инициализация</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Program initialization. Please wait</source>
        <translation>Инициализация программы. Подождите</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>Device %1 not found
 Open &quot;Settings&quot; &gt; &quot;Printer setup&quot; &gt; &quot;Receipt printer&quot; to setup receipt printer</source>
        <translation>Устройство не найдено: %1
Чтобы настроить чековый принтер, откройте «Настройки» &gt; «Настройка печати» &gt; «Чековый принтер»</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Device %1 not found
 Open &quot;Settings&quot; &gt; &quot;Printer setup&quot; &gt; &quot;Receipt printer&quot; to setup receipt printer</source>
        <comment>several devices</comment>
        <translation>Устройства не найдены: %1
Чтобы настроить чековый принтер, откройте «Настройки» &gt; «Настройка печати» &gt; «Чековый принтер»</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Proceed</source>
        <translation>Продолжить</translation>
    </message>
</context>
<context>
    <name>ItourScheme</name>
    <message>
        <location filename="../libs/paySchemes/itourscheme/itourscheme.cpp" line="+97"/>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Empty attributes received</source>
        <translation>Получены пустые данные</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>First name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last name</source>
        <translation>Фамилия</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To pay</source>
        <translation>К оплате</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>The provider&apos;s payment limits (from %1 to %2) admit no payment.</source>
        <translation>Ограничения поставщика на сумму платежа (от %1 до %2) не допускают ни одного платежа.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The amount %1 cannot be split into payments from %2 to %3.</source>
        <translation>Сумму %1 нельзя разделить на платежи от %2 до %3.</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>The payment was not saved: %1 of %2 stored and paid, %3 not stored.</source>
        <translation>Платёж сохранён не полностью: сохранено и оплачено %1 из %2, не сохранено %3.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Check the contract number with the payer and start the payment again. If the error repeats, contact support.</source>
        <translation>Сверьте номер договора с плательщиком и начните платёж заново. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <location filename="../veltoClient/loginwidget.cpp" line="+180"/>
        <source>Select private key file</source>
        <translation>Выберите файл закрытого ключа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Private key (*private.key);;Private key (*.key)</source>
        <translation>Закрытый ключ (*private.key);;Закрытый ключ (*.key)</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Register new user</source>
        <translation>Регистрация нового пользователя</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+5"/>
        <source>Register</source>
        <translation>Зарегистрироваться</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+3"/>
        <source>Enter</source>
        <translation>Войти</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Sign in</source>
        <translation>Вход</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Path to key</source>
        <translation>Путь к ключу</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Point number</source>
        <translation>Номер точки</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select</source>
        <translation>Выберите</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open...</source>
        <translation>Открыть...</translation>
    </message>
</context>
<context>
    <name>PaymentResultCode</name>
    <message>
        <location filename="../companion/common/paymentresultcode.cpp" line="+10"/>
        <source>Payment was successful XML service</source>
        <translation>Платёж успешно проведён XML-сервисом</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The provider does not exist or is unavailable dealer</source>
        <translation>Поставщик не существует или недоступен дилеру</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Service temporarily not active</source>
        <translation>Услуга временно недоступна</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Amount is less than the minimum for this provider</source>
        <translation>Сумма меньше минимальной для этого поставщика</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The dealer is not enough money to make a payment</source>
        <translation>У дилера недостаточно средств для проведения платежа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Incorrect payment field of payment</source>
        <translation>Неверно заполнено поле платежа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Are entered not all mandatory fields payment</source>
        <translation>Заполнены не все обязательные поля платежа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment with the specified ID was not found</source>
        <translation>Платёж с указанным номером не найден</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment payment is not possible, because not completed step validation</source>
        <translation>Оплата невозможна: не пройдена проверка платежа</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Internal error XML service</source>
        <translation>Внутренняя ошибка XML-сервиса</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The request failed or timed out</source>
        <translation>Запрос не выполнен или истекло время ожидания</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown payment result</source>
        <translation>Неизвестный результат платежа</translation>
    </message>
</context>
<context>
    <name>PaymentStateCode</name>
    <message>
        <location filename="../companion/common/paymentstatecode.cpp" line="+10"/>
        <source>Payment is in the process of data entry</source>
        <translation>Платёж в процессе ввода данных</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment is paid and ready to be sent to the server</source>
        <translation>Платёж оплачен и готов к отправке на сервер</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Paid and deferred payment to be sent to the server</source>
        <translation>Оплаченный платёж отложен для отправки на сервер</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checked the possibility of payment of payment</source>
        <translation>Проверяется возможность оплаты</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error checking the possibility of payment</source>
        <translation>Ошибка проверки возможности оплаты</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment is verified. Payment is possible</source>
        <translation>Платёж проверен. Оплата возможна</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment is paying</source>
        <translation>Платёж проводится</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in payment payment</source>
        <translation>Ошибка проведения платежа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been successfully paid</source>
        <translation>Платёж успешно проведён</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Need to check the status of the payment</source>
        <translation>Требуется проверить статус платежа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checks the status of the payment of external payment system</source>
        <translation>Статус платежа проверяется во внешней платёжной системе</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been canceled Dealer</source>
        <translation>Платёж отменён дилером</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been removed by the operator</source>
        <translation>Платёж удалён оператором</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been refunded</source>
        <translation>По платежу сделан возврат</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown state payment</source>
        <translation>Неизвестное состояние платежа</translation>
    </message>
</context>
<context>
    <name>PaymentStatusWidget</name>
    <message>
        <location filename="../libs/deskwindow/paymentstatuswidget.ui" line="+50"/>
        <location line="+6"/>
        <location line="+8"/>
        <source>TextLabel</source>
        <translation>Текст</translation>
    </message>
</context>
<context>
    <name>PaymentStatusesWidget</name>
    <message>
        <location filename="../libs/deskwindow/paymentstatuseswidget.ui" line="+8"/>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="+126"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+16"/>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="+1"/>
        <source>Платежи</source>
        <translation>Платежи</translation>
    </message>
    <message>
        <location line="+19"/>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="+3"/>
        <source>Open settings</source>
        <translation>Открыть настройки</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="-105"/>
        <location line="+106"/>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <location line="-101"/>
        <location line="+102"/>
        <source>Processing</source>
        <translation>В обработке</translation>
    </message>
    <message>
        <location line="-97"/>
        <location line="+98"/>
        <source>Error</source>
        <translation>Ошибки</translation>
    </message>
</context>
<context>
    <name>PaymentTooltip</name>
    <message>
        <location filename="../libs/deskwindow/paymenttooltip.cpp" line="+59"/>
        <source>In process</source>
        <translation>В обработке</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>In error</source>
        <translation>В ошибке</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Passed</source>
        <translation>Проведён</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refunded</source>
        <translation>Возвращён</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Payment info</source>
        <translation>Информация о платеже</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> ( %1 )</source>
        <comment>the provider after the title</comment>
        <translation> (%1)</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Paid</source>
        <translation>Оплачено</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Amount</source>
        <translation>Сумма</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>To pay</source>
        <translation>К зачислению</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Commission</source>
        <translation>Комиссия</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Error message</source>
        <translation>Сообщение об ошибке</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Post date</source>
        <translation>Дата платежа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Numb. transaction</source>
        <translation>Номер транзакции</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+94"/>
        <location line="+26"/>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Duplicate payment</source>
        <translation>Повторить платёж</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Check copy</source>
        <translation>Копия чека</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Update status</source>
        <translation>Обновить статус</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Retry payment</source>
        <translation>Провести повторно</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Refund money</source>
        <translation>Вернуть деньги</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Print documents</source>
        <translation>Печать документов</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Encashment info</source>
        <translation>Информация об инкассации</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+26"/>
        <source>Inspector</source>
        <translation>Инкассатор</translation>
    </message>
    <message>
        <location line="-25"/>
        <source>Encashment amount</source>
        <translation>Сумма инкассации</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+26"/>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Print RKO</source>
        <translation>Печать РКО</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Print current state</source>
        <translation>Печать текущего состояния</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Cash refill info</source>
        <translation>Информация о внесении</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Refill amount</source>
        <translation>Сумма внесения</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Print PKO</source>
        <translation>Печать ПКО</translation>
    </message>
</context>
<context>
    <name>PinScheme</name>
    <message>
        <location filename="../libs/paySchemes/pinscheme/pinscheme.cpp" line="+81"/>
        <location line="+86"/>
        <source>Process error</source>
        <translation>Ошибка процесса</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Initialization...</source>
        <translation>Инициализация...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Checking available vouchers. Please, wait</source>
        <translation>Проверка доступных ваучеров. Подождите</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+187"/>
        <source>Response waiting timeout</source>
        <translation>Истекло время ожидания ответа</translation>
    </message>
    <message>
        <location line="-159"/>
        <source>Sorry, currently there are no available voucher</source>
        <translation>К сожалению, сейчас нет доступных ваучеров</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>Response waiting timeout. The payment goes on: its state and the receipt copy with the PIN are in the payment statuses.</source>
        <translation>Истекло время ожидания ответа. Платёж продолжается: его состояние и копия чека с PIN-кодом — в статусах платежей.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Try again later. If the error repeats, contact support.</source>
        <translation>Повторите попытку позже. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
</context>
<context>
    <name>Provider</name>
    <message>
        <location filename="../companion/common/provider.cpp" line="+61"/>
        <source>No commission</source>
        <translation>Без комиссии</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>minimum %1</source>
        <translation>минимум %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>plus %1</source>
        <translation>плюс %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Commission: %1</source>
        <translation>Комиссия: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Amount from %1 to %2</source>
        <translation>Сумма от %1 до %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Amount from %1</source>
        <translation>Сумма от %1</translation>
    </message>
</context>
<context>
    <name>ProviderWidget</name>
    <message>
        <location filename="../libs/deskwindow/providerwidget.ui" line="+18"/>
        <source>Frame</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Provider name</source>
        <translation>Название поставщика</translation>
    </message>
</context>
<context>
    <name>ProvidersWidget</name>
    <message>
        <location filename="../libs/deskwindow/providerswidget.ui" line="+18"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../libs/deskwindow/reportwidget.cpp" line="+181"/>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/tableoperationitem.cpp" line="+18"/>
        <source>Create payment</source>
        <translation>Платёж</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refund money</source>
        <translation>Возврат</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send money</source>
        <translation>Отправка перевода</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cash withdraw</source>
        <translation>Выплата</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cash refill</source>
        <translation>Внесение</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Encashment</source>
        <translation>Инкассация</translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/grantmoneytransfer/moneytransferinfo.cpp" line="+57"/>
        <source>Blocked for payment</source>
        <comment>Заблокирован к выплате</comment>
        <translation>Заблокирован к выплате</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ready to pay</source>
        <comment>Готов к выплате</comment>
        <translation>Готов к выплате</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>In error</source>
        <comment>В ошибке</comment>
        <translation>В ошибке</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>During payout</source>
        <comment>В процессе выплаты</comment>
        <translation>В процессе выплаты</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paid</source>
        <comment>Выдан</comment>
        <translation>Выдан</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Limit on the amount of</source>
        <comment>Лимит по сумме</comment>
        <translation>Лимит по сумме</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Recipient: </source>
        <translation>Получатель: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Transfer № %1 to the amount of %2 %3</source>
        <translation>Перевод № %1 на сумму %2 %3</translation>
    </message>
    <message>
        <location filename="../plugins/httpmanager/httpManager/httpmanager.cpp" line="-333"/>
        <source>ru</source>
        <comment>it is selected language(for localization response gateway)</comment>
        <translation>ru</translation>
    </message>
    <message>
        <location filename="../plugins/sql/sqlWrk/sqlitewrk_commands.cpp" line="+200"/>
        <source>ru</source>
        <comment>it is selected language(for request result code description)</comment>
        <translation>ru</translation>
    </message>
</context>
<context>
    <name>RefundScheme</name>
    <message>
        <location filename="../libs/paySchemes/refundscheme/refundscheme.cpp" line="+113"/>
        <source>The payment was repeated: its money went to the repeated payment and cannot be refunded.</source>
        <translation>Платёж был повторён: его деньги ушли на повторный платёж, вернуть их нельзя.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The payment brought no money into the cash box: there is nothing to refund.</source>
        <translation>Платёж не принёс денег в кассу: возвращать нечего.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>The fiscal return receipt template is missing or empty: nothing was refunded.</source>
        <translation>Шаблон фискального чека возврата отсутствует или пуст: возврат не проведён.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Refund time</source>
        <translation>Время возврата</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The payment was not refunded: the store is not available.</source>
        <translation>Возврат не проведён: база данных недоступна.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The payment was not refunded: it has been refunded already.</source>
        <translation>Возврат не проведён: по платежу уже сделан возврат.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+88"/>
        <source>Not enough money for payment refund</source>
        <translation>Недостаточно денег для возврата платежа</translation>
    </message>
    <message>
        <location line="-87"/>
        <source>The payment was not refunded: the store refused it.</source>
        <translation>Возврат не проведён: база данных его отклонила.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The amount in the cash box could not be read: nothing was refunded.</source>
        <translation>Не удалось прочитать сумму в кассе: возврат не выполнен.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Last name</source>
        <translation>Фамилия</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Middle name</source>
        <translation>Отчество</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Document title</source>
        <translation>Документ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>passport</source>
        <translation>паспорт</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Document number</source>
        <translation>Номер документа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Document issuer</source>
        <translation>Кем выдан</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Document issue date</source>
        <translation>Дата выдачи</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phone</source>
        <translation>Телефон</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+12"/>
        <location line="+33"/>
        <source>Payment refund</source>
        <translation>Возврат платежа</translation>
    </message>
    <message>
        <location line="-43"/>
        <source>Refund money</source>
        <translation>Вернуть деньги</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Do you want to refund money?</source>
        <translation>Вернуть деньги?</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Payment refunded</source>
        <translation>Возврат проведён</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Do you want to print documents for refund?</source>
        <translation>Напечатать документы на возврат?</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Add money to the cash box, then refund the payment again.</source>
        <translation>Внесите деньги в кассу, затем снова оформите возврат платежа.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Nothing was refunded. If the payer still wants the money back, contact support.</source>
        <translation>Возврат не проведён. Если плательщик по-прежнему хочет вернуть деньги, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/refundscheme/refundscheme_documents.cpp" line="+186"/>
        <source>inability of payment</source>
        <translation>невозможность проведения платежа</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>issued</source>
        <translation>выдан</translation>
    </message>
</context>
<context>
    <name>ReportWidget</name>
    <message>
        <location filename="../libs/deskwindow/reportwidget.ui" line="+6"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Return to main screen</source>
        <translation>Вернуться на главный экран</translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../libs/deskwindow/reportwidget.cpp" line="+484"/>
        <source>History of payments from</source>
        <translation>История платежей с</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>по</source>
        <translation>по</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Для поиска введите номер транзакции, идентификатор или комментарий</source>
        <translation>Для поиска введите номер транзакции, идентификатор или комментарий</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Find payments</source>
        <translation>Найти платежи</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Все</source>
        <translation>Все</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>В обработке</source>
        <translation>В обработке</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>В ошибке</source>
        <translation>В ошибке</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Прошли</source>
        <translation>Прошли</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Export report to file</source>
        <translation>Экспорт отчёта в файл</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Экспорт</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/reportwidget.cpp" line="-625"/>
        <source>January</source>
        <translation>января</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>February</source>
        <translation>февраля</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>March</source>
        <translation>марта</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>April</source>
        <translation>апреля</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>May</source>
        <translation>мая</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>June</source>
        <translation>июня</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>July</source>
        <translation>июля</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>August</source>
        <translation>августа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>September</source>
        <translation>сентября</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>October</source>
        <translation>октября</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>November</source>
        <translation>ноября</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>December</source>
        <translation>декабря</translation>
    </message>
    <message>
        <location line="+78"/>
        <location line="+634"/>
        <source>auto</source>
        <translation>авто</translation>
    </message>
    <message>
        <location line="-632"/>
        <location line="+636"/>
        <source>%1 lines</source>
        <translation>%1 строк</translation>
    </message>
    <message>
        <location line="-632"/>
        <location line="+360"/>
        <source>%1-%2
of %3</source>
        <translation>%1–%2
из %3</translation>
    </message>
    <message>
        <location line="-299"/>
        <source>In process</source>
        <translation>В обработке</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>In error</source>
        <translation>В ошибке</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Passed</source>
        <translation>Проведён</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Refunded</source>
        <translation>Возвращён</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>The period from %1 to %2 cannot be shown: its start must not be after its end, and both must lie between %3 and %4.</source>
        <translation>Период с %1 по %2 показать нельзя: начало не может быть позже конца, обе даты должны лежать между %3 и %4.</translation>
    </message>
    <message>
        <location line="+170"/>
        <source>Total from %1 to %2 debit operations in amount of %3, credit operations in amount of %4</source>
        <translation>Итого с %1 по %2: приход на сумму %3, расход на сумму %4</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Total from %1 to %2 payments count %3 in amount %4. Comission is %5. To pay %6</source>
        <translation>Итого с %1 по %2: платежей %3 на сумму %4. Комиссия %5. К зачислению %6</translation>
    </message>
    <message>
        <location line="+230"/>
        <source>Operation type</source>
        <translation>Тип операции</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Sum</source>
        <translation>Сумма</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>In cashbox</source>
        <translation>В кассе</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+4"/>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Cash flow from</source>
        <translation>Движение средств с</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../libs/deskwindow/reportwidget_export.cpp" line="+211"/>
        <location line="+32"/>
        <source>Provider</source>
        <translation>Поставщик</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Key field</source>
        <translation>Реквизит</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../libs/deskwindow/reportwidget_export.cpp" line="-29"/>
        <location line="+30"/>
        <source>Post date</source>
        <translation>Дата платежа</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Amount</source>
        <translation>Сумма</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Comission</source>
        <translation>Комиссия</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sum to pay</source>
        <translation>Зачислено</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/reportwidget_export.cpp" line="-166"/>
        <source>Nothing was exported. %1</source>
        <translation>Ничего не выгружено. %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export to</source>
        <translation>Экспорт в</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>XML file (*.xml);; Text file (*.txt);; Table file (*.csv)</source>
        <translation>Файл XML (*.xml);; Текстовый файл (*.txt);; Таблица (*.csv)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The report could not be written to %1: %2</source>
        <translation>Не удалось записать отчёт в %1: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The report was written to %1</source>
        <translation>Отчёт сохранён в %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 is not a regular file</source>
        <translation>%1 — не обычный файл</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <location line="+71"/>
        <location line="+37"/>
        <source>Start date</source>
        <translation>Дата начала</translation>
    </message>
    <message>
        <location line="-36"/>
        <location line="+36"/>
        <source>End date</source>
        <translation>Дата окончания</translation>
    </message>
    <message>
        <location line="-35"/>
        <location line="+36"/>
        <source>Dealer currency</source>
        <translation>Валюта дилера</translation>
    </message>
    <message>
        <location line="-33"/>
        <location line="+34"/>
        <source>Number transaction</source>
        <translation>Номер транзакции</translation>
    </message>
    <message>
        <location line="-33"/>
        <location line="+33"/>
        <source>Server transaction</source>
        <translation>Транзакция сервера</translation>
    </message>
    <message>
        <location line="-31"/>
        <location line="+31"/>
        <source>Provider ID</source>
        <translation>ID поставщика</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+30"/>
        <source>User ID</source>
        <translation>ID пользователя</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+29"/>
        <source>Date update</source>
        <translation>Дата обновления</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+28"/>
        <source>Dealer amount</source>
        <translation>Сумма дилера</translation>
    </message>
    <message>
        <location line="-27"/>
        <location line="+27"/>
        <source>Dealer commission</source>
        <translation>Комиссия дилера</translation>
    </message>
    <message>
        <location line="-26"/>
        <location line="+26"/>
        <source>Dealer to pay</source>
        <translation>К зачислению дилера</translation>
    </message>
    <message>
        <location line="-25"/>
        <location line="+26"/>
        <source>Fields</source>
        <translation>Поля</translation>
    </message>
    <message>
        <location line="-22"/>
        <location line="+22"/>
        <source>Error message</source>
        <translation>Сообщение об ошибке</translation>
    </message>
    <message>
        <location line="-21"/>
        <location line="+21"/>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
</context>
<context>
    <name>RequestResultCode</name>
    <message>
        <location filename="../companion/common/requestresultcode.cpp" line="+10"/>
        <source>The request was successfully processed XML gateway</source>
        <translation>Запрос успешно обработан XML-шлюзом</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Do not POST request, XML gateway ignored the request</source>
        <translation>Запрос отправлен не методом POST, XML-шлюз его проигнорировал</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error parse XML document from the POST content</source>
        <translation>Ошибка разбора XML-документа из содержимого POST</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in the XML document schema</source>
        <translation>Ошибка в схеме XML-документа</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exceeded the limit of requests from a single ip address or by a dealer</source>
        <translation>Превышен лимит запросов с одного IP-адреса или от одного дилера</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Authentication failed operator</source>
        <translation>Ошибка аутентификации оператора</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Dealer operator blocked</source>
        <translation>Оператор дилера заблокирован</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A one-time password is required</source>
        <translation>Требуется одноразовый пароль</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No response from the XML gateway or the response is unreadable</source>
        <translation>XML-шлюз не ответил или ответ не читается</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Internal error XML Gateway</source>
        <translation>Внутренняя ошибка XML-шлюза</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Do not operate through the XML Gateway</source>
        <translation>Работа через XML-шлюз запрещена</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The operator is locked</source>
        <translation>Оператор заблокирован</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The wrong type of signature</source>
        <translation>Неверный тип подписи</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error retrieving public key</source>
        <translation>Ошибка получения открытого ключа</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error signature</source>
        <translation>Ошибка подписи</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A request was made to the unresolved IP addresses</source>
        <translation>Запрос сделан с неразрешённого IP-адреса</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Client certificate does not match the authorized dealer</source>
        <translation>Сертификат клиента не соответствует авторизованному дилеру</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Requires a client certificate</source>
        <translation>Требуется сертификат клиента</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown request error</source>
        <translation>Неизвестная ошибка запроса</translation>
    </message>
</context>
<context>
    <name>SaneDeviceSelectDialog</name>
    <message>
        <location filename="../plugins/scanners/sane/sanedeviceselectdialog.cpp" line="+50"/>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scanners</source>
        <translation>Сканеры</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select scanner</source>
        <translation>Выберите сканер</translation>
    </message>
</context>
<context>
    <name>SaneOptionsDialog</name>
    <message>
        <location filename="../plugins/scanners/sane/saneoptionsdialog.cpp" line="+110"/>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scanning settings</source>
        <translation>Параметры сканирования</translation>
    </message>
</context>
<context>
    <name>SeachWidget</name>
    <message>
        <location filename="../libs/deskwindow/seachwidget.ui" line="+12"/>
        <location filename="../libs/deskwindow/seachwidget.cpp" line="+63"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../libs/deskwindow/seachwidget.cpp" line="+1"/>
        <source>Find providers</source>
        <translation>Поиск поставщиков</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../libs/deskwindow/seachwidget.cpp" line="+2"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>SettingsContent</name>
    <message>
        <location filename="../libs/deskwindow/settingscontent.ui" line="+4"/>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Личные
данные</source>
        <translation>Личные
данные</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Настройка
печати</source>
        <translation>Настройка
печати</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Соединение</source>
        <translation>Соединение</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Обратная
связь</source>
        <translation>Обратная
связь</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Название организации</source>
        <translation>Название организации</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>ИНН</source>
        <translation>ИНН</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Адрес офиса</source>
        <translation>Адрес офиса</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Адрес точки</source>
        <translation>Адрес точки</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Email тех. поддержки</source>
        <translation>Email тех. поддержки</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Телефон тех. поддержки</source>
        <translation>Телефон тех. поддержки</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Форма по ОКПО</source>
        <translation>Форма по ОКПО</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>ФИО главного бухгалтера</source>
        <translation>ФИО главного бухгалтера</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>ФИО руководителя</source>
        <translation>ФИО руководителя</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Должность руководителя</source>
        <translation>Должность руководителя</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Печать чеков</source>
        <translation>Печать чеков</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Использовать системный принтер для печати чеков</source>
        <translation>Использовать системный принтер для печати чеков</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Печатать пречеки для платежей</source>
        <translation>Печатать пречеки для платежей</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>System printer</source>
        <translation>Системный принтер</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Выберите принтер:</source>
        <translation>Выберите принтер:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Receipt printer</source>
        <translation>Чековый принтер</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Чековый принтер:</source>
        <translation>Чековый принтер:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Модель:</source>
        <translation>Модель:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Использовать пароль</source>
        <translation>Использовать пароль</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Введите пароль ККМ</source>
        <translation>Введите пароль ККМ</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Начать поиск</source>
        <translation>Начать поиск</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Сканеры</source>
        <translation>Сканеры</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Драйвер сканера:</source>
        <translation>Драйвер сканера:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Найти сканер</source>
        <translation>Найти сканер</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Список поддерживаемых драйвером сканеров</source>
        <translation>Список поддерживаемых драйвером сканеров</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Адрес шлюза</source>
        <translation>Адрес шлюза</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Использовать прокси</source>
        <translation>Использовать прокси</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Хост</source>
        <translation>Хост</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Порт</source>
        <translation>Порт</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Пользователь</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Пароль</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Сообщать о выходе новых версий программы</source>
        <translation>Сообщать о выходе новых версий программы</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Собрать данные для отправки</source>
        <translation>Собрать данные для отправки</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Включить информацию о платежах</source>
        <translation>Включить информацию о платежах</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <location filename="../libs/deskwindow/settingswidget.cpp" line="+121"/>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../libs/deskwindow/settingswidget_devices.cpp" line="+79"/>
        <source>Printer not found</source>
        <translation>Принтер не найден</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Клиент &quot;Mirel&quot; Версия %1</source>
        <translation>Клиент «Mirel» версии %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Чтобы сообщить о проблеме отправьте письмо на электронный ящик &lt;a href=&quot;mailto:%1?subject=Client feedback %2&quot;&gt;%3&lt;/a&gt;&lt;br&gt;В письме опишите проблему и прикрепите архив с данными</source>
        <translation>Чтобы сообщить о проблеме, отправьте письмо на электронный ящик &lt;a href=&quot;mailto:%1?subject=Client feedback %2&quot;&gt;%3&lt;/a&gt;&lt;br&gt;В письме опишите проблему и прикрепите архив с данными</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>%1: enter an absolute http or https address with a host, as https://host/path</source>
        <translation>%1: введите полный адрес http или https с именем хоста, например https://host/path</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: enter the host of the proxy</source>
        <translation>%1: введите хост прокси-сервера</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: enter a whole number from 1 to 65535</source>
        <translation>%1: введите целое число от 1 до 65535</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>The settings could not be saved (%1): the settings file cannot be written.</source>
        <translation>Настройки не сохранены (%1): нет доступа на запись в файл настроек.</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/settingswidget_bundle.cpp" line="+214"/>
        <source>Save to</source>
        <translation>Сохранить в</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Archive (*.zip)</source>
        <translation>Архив (*.zip)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The archive %1 could not be made: no room for its files.</source>
        <translation>Архив %1 не создан: не хватает места для его файлов.</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>The archive %1 could not be made.</source>
        <translation>Архив %1 не создан.</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/settingswidget_devices.cpp" line="+9"/>
        <source>Amount in cashregister</source>
        <translation>Сумма в ККМ</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Last error</source>
        <translation>Последняя ошибка</translation>
    </message>
</context>
<context>
    <name>Starter</name>
    <message>
        <location filename="../veltoClient/popupwindows.cpp" line="+30"/>
        <location line="+25"/>
        <location line="+7"/>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <location line="-32"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Check the connection and the gateway&apos;s address in the settings, then try again. If the error repeats, contact support.</source>
        <translation>Проверьте связь и адрес шлюза в настройках, затем повторите попытку. Если ошибка повторится, обратитесь в поддержку.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Open the payment in today&apos;s payments to retry or refund it.</source>
        <translation>Откройте платёж в платежах за сегодня, чтобы повторить его или оформить возврат.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Check the login, the password, the key and the connection, then sign in again.</source>
        <translation>Проверьте логин, пароль, ключ и связь, затем войдите снова.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Contact with manager for details</source>
        <translation>За подробностями обратитесь к менеджеру</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <location line="+34"/>
        <source>Quit program</source>
        <translation>Выйти из программы</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>Need to update providers information. Update now?</source>
        <translation>Нужно обновить данные поставщиков. Обновить сейчас?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Payments could not be read</source>
        <translation>Не удалось прочитать платежи</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The payments database could not be read. It is kept unchanged in the file
%1
The payments in it have not been sent to the gateway.</source>
        <translation>Базу платежей не удалось прочитать. Она сохранена без изменений в файле
%1
Платежи из неё не отправлены на шлюз.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Contact support before you go on: the payments can only be recovered from the kept file. New books begin with no payments and an empty cash box; the kept file stays where it is.</source>
        <translation>Прежде чем продолжить, обратитесь в службу поддержки: платежи можно восстановить только из сохранённого файла. Новый учёт начнётся без платежей и с пустой кассой; сохранённый файл останется на месте.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Begin new books</source>
        <translation>Начать новый учёт</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The settings file could not be read whole and could not be kept aside.
No setting is saved until the file
%1
is mended or removed.</source>
        <translation>Файл настроек прочитан не целиком, и сохранить его копию не удалось.
Настройки не будут записываться, пока файл
%1
не исправят или не удалят.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The settings file could not be read whole. It is kept unchanged in the file
%1
The settings that could not be read have taken their default values.</source>
        <translation>Файл настроек прочитан не целиком. Он сохранён без изменений в файле
%1
Непрочитанные настройки приняли значения по умолчанию.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Settings could not be read</source>
        <translation>Не удалось прочитать настройки</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check the settings in the settings window before you go on.</source>
        <translation>Прежде чем продолжить, проверьте настройки в окне настроек.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The program is already running</source>
        <translation>Программа уже запущена</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The program is already running with this data folder:
%1
Use the copy that is open; this one quits.</source>
        <translation>Программа уже запущена с этой папкой данных:
%1
Работайте в открытой копии; эта закроется.</translation>
    </message>
    <message>
        <location filename="../veltoClient/starter.cpp" line="+240"/>
        <source>The core plug-in &quot;%1&quot; is missing or cannot be loaded from the folder &quot;%2&quot;.</source>
        <translation>Основной модуль «%1» отсутствует или не загружается из папки «%2».</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Start initialize databases</source>
        <translation>Начало инициализации баз данных</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The local databases could not be brought to the current version: %1</source>
        <translation>Не удалось обновить локальные базы данных до текущей версии: %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The payments database could not be read; it is kept as &quot;%1&quot;.</source>
        <translation>Базу платежей не удалось прочитать; она сохранена в файле «%1».</translation>
    </message>
    <message>
        <location filename="../veltoClient/starter_wiring.cpp" line="+54"/>
        <source>DataBase in &apos;%1&apos; not found</source>
        <translation>База данных в «%1» не найдена</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The local databases in &quot;%1&quot; cannot be opened.</source>
        <translation>Не удаётся открыть локальные базы данных в «%1».</translation>
    </message>
</context>
<context>
    <name>Statistic</name>
    <message>
        <location filename="../companion/common/statistic.cpp" line="+69"/>
        <source>Payments accepted</source>
        <translation>Принято платежей</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payments refunded</source>
        <translation>Возвращено платежей</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Money transfers sent</source>
        <translation>Отправлено переводов</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Money transfers paid out</source>
        <translation>Выплачено переводов</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cash-ins</source>
        <translation>Внесения</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Encashments</source>
        <translation>Инкассации</translation>
    </message>
</context>
<context>
    <name>UpdateProviderProcess</name>
    <message>
        <location filename="../veltoClient/updateproviderprocess.cpp" line="+94"/>
        <source>Updating a provider list</source>
        <translation>Обновление списка поставщиков</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please wait. Updating a provider list.</source>
        <translation>Подождите. Идёт обновление списка поставщиков.</translation>
    </message>
</context>
<context>
    <name>Utillity</name>
    <message>
        <location filename="../companion/common/utillity.cpp" line="+343"/>
        <source>Phone number</source>
        <translation>Номер телефона</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ten digits of the number without the country code, for example 9161234567</source>
        <translation>Десять цифр номера без кода страны, например 9161234567</translation>
    </message>
</context>
<context>
    <name>VeltoHandler</name>
    <message>
        <location filename="../plugins/handler/veltoHandler/veltohandler_replies.cpp" line="+69"/>
        <source>IP address error.</source>
        <translation>Ошибка IP-адреса.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Error parsing server response.</source>
        <translation>Ошибка разбора ответа сервера.</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <location filename="../companion/camera/videowidget.cpp" line="+57"/>
        <source>No picture from the camera</source>
        <translation>Нет изображения с камеры</translation>
    </message>
</context>
<context>
    <name>Ziper</name>
    <message>
        <location filename="../libs/utils/ziper.cpp" line="+89"/>
        <source>Zip: add file &quot;%1&quot; to zip-arhive</source>
        <translation>Zip: добавление файла «%1» в zip-архив</translation>
    </message>
</context>
</TS>
