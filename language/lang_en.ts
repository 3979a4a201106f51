<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AbstractPaymentFieldView</name>
    <message>
        <location filename="../companion/forms/abstractpaymentfieldview.cpp" line="+65"/>
        <source>Wrong value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Field &quot;%1&quot; is not filled in completely</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AbstractPaymentProcess</name>
    <message>
        <location filename="../libs/paySchemes/userflow/abstractpaymentprocess.cpp" line="+76"/>
        <source>Response waiting timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+50"/>
        <source>The rate of the provider&apos;s currency is not known: the payment cannot be taken.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/userflow/abstractpaymentprocess_ending.cpp" line="+100"/>
        <source>The payment was deleted before it was sent: hand %1 back to the customer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The payment was not saved. Nothing was paid: try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The check could not be saved. Nothing was sent; please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Print precheck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+23"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Processing of payment...</source>
        <translation>Processing the payment...</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Payment in process. Please, wait</source>
        <translation>Payment in progress. Please wait</translation>
    </message>
</context>
<context>
    <name>AuthorizationProcess</name>
    <message>
        <location filename="../veltoClient/authorizationprocess.cpp" line="+156"/>
        <source>Private key not found in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+20"/>
        <location line="+115"/>
        <source>Sing in error</source>
        <translation>Sign-in error</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>User not found or private key not valid. </source>
        <translation>User not found or the private key is not valid.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>This user already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error create a new user</source>
        <translation>The new user could not be created</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>Server is not responding</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BalanceWidget</name>
    <message>
        <location filename="../libs/deskwindow/balancewidget.ui" line="+9"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>&lt;a href=&quot;balance&quot; style=&quot;color:white; text-decoration:none; font-weight: bold;&quot;&gt;Баланс&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;balance&quot; style=&quot;color:white; text-decoration:none; font-weight: bold;&quot;&gt;Balance&lt;/a&gt;</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>В кассе</source>
        <translation>In cashbox</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Выручка</source>
        <translation>Earnings</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Возвраты</source>
        <translation>Refunds</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/balancewidget.cpp" line="+33"/>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+7"/>
        <source>In cashbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>could not be read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BaseWidget</name>
    <message>
        <location filename="../companion/forms/basewidget.cpp" line="+154"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../companion/forms/formhelpers.cpp" line="+22"/>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CarPriceScheme</name>
    <message>
        <location filename="../libs/paySchemes/carpricescheme/carpricescheme.cpp" line="+98"/>
        <location filename="../libs/paySchemes/carpricescheme/carpricescheme_capture.cpp" line="+205"/>
        <source>Proceed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Enter amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+21"/>
        <source>The document %1 can no longer be read. Capture it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/carpricescheme/carpricescheme_capture.cpp" line="-159"/>
        <source>Select scan image file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Passport scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Contract scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select scan image file of passport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Select scan image file of contract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>From scanner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Make camera snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+38"/>
        <source>The documents folder cannot be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The scanner could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The scan failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Direct Web-Camera on document</source>
        <translation>Point the webcam at the document</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+57"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-53"/>
        <source>Make Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>There is no picture from the camera yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The snapshot could not be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Document scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+44"/>
        <source>The document could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Press &quot;Close&quot; to go back, correct what the message names and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CashBoxContent</name>
    <message>
        <location filename="../libs/deskwindow/cashboxcontent.ui" line="+20"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+30"/>
        <location line="+17"/>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Enter inspector name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Make X report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Make Z report</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CashBoxHeader</name>
    <message>
        <location filename="../libs/deskwindow/cashboxheader.ui" line="+32"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Balance info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Cash state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Add money to cashbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Make encashment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CashBoxOperations</name>
    <message>
        <location filename="../libs/deskwindow/cashboxoperations.cpp" line="+100"/>
        <location line="+494"/>
        <source>Cashbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-397"/>
        <location line="+330"/>
        <source>could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-302"/>
        <source>Cash flow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Enter amount to input in cashbox</source>
        <translation>Enter the amount to put into the cashbox</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Encashment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Amount to output from cashbox</source>
        <translation>Amount to take from the cashbox</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>Cashin error</source>
        <translation>Cash-in error</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Encashment error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+26"/>
        <source>The cash service has not answered yet, so the outcome of the operation is not known. Do not repeat it: once the service answers, it shows in the balance and in the cash-flow report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+15"/>
        <source>X report error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Z report error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Dealer balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dealer overdraft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Current state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Operations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Income</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Expense</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Operations current user</source>
        <translation>Operations of the current user</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Operations user &apos;%1&apos;</source>
        <translation>Operations of user &apos;%1&apos;</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Incomming amount</source>
        <translation>Incoming amount</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Collected fee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Amount in cashbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Amount in KKM</source>
        <translation>Amount in the cash register</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Making a encashment</source>
        <translation>Making an encashment</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Adding money to the cashier</source>
        <translation>Adding money to the cashbox</translation>
    </message>
</context>
<context>
    <name>CashHandler</name>
    <message>
        <location filename="../libs/deskwindow/cashhandler.cpp" line="+66"/>
        <source>The previous cash operation is still waiting for the cash service&apos;s answer. Please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The number of the last cash-in is not known: the cash service did not answer at sign-in. Sign in again when the cash service can be reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The number of the last encashment is not known: the cash service did not answer at sign-in. Sign in again when the cash service can be reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The amount in the cash box could not be read, so no cash operation can be made now. Restart the program; if the error repeats, contact support</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckIdentification</name>
    <message>
        <location filename="../libs/paySchemes/checkidentification/checkidentification.cpp" line="+117"/>
        <source>Enter phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Identification checking</source>
        <translation>Identification check</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wait for identifcation checking</source>
        <translation>Waiting for the identification check</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cheking</source>
        <translation>Checking</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+18"/>
        <location line="+6"/>
        <source>Process error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Number %1 is not identified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Enter first name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Enter last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Check Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Number %1 is not match to name %2 %3</source>
        <translation>Number %1 does not match the name %2 %3</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+34"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-29"/>
        <source>Press &quot;Identify&quot; to identify the client, or close the check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Identify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Check the connection to the gateway and try again. If it keeps failing, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Operation timeout error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckVersionProcess</name>
    <message>
        <location filename="../veltoClient/checkversionprocess.cpp" line="+90"/>
        <source>Program update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+143"/>
        <location line="+47"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-188"/>
        <source>Checking for new version</source>
        <translation>Checking for a new version</translation>
    </message>
    <message>
        <location line="+29"/>
        <location line="+16"/>
        <source>Download error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Invalid versions format</source>
        <translation>The version list has an invalid format</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>To proceed working with program&lt;br&gt;you need to download new version %1&lt;br&gt;%2&lt;br&gt;change log %3</source>
        <translation>To go on working with the program&lt;br&gt;download the new version %1&lt;br&gt;%2&lt;br&gt;change log %3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>New version %1 of program is available&lt;br&gt;%2&lt;br&gt;change log %3</source>
        <translation>A new version %1 of the program is available&lt;br&gt;%2&lt;br&gt;change log %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Proceed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The program closes. Check the connection to the update server and start the program again; if the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Operation timeout error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComboBoxFieldView</name>
    <message>
        <location filename="../companion/forms/comboboxfieldview.cpp" line="+9"/>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommissionCalculatorView</name>
    <message>
        <location filename="../companion/forms/commissioncalculatorview.cpp" line="+61"/>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Credited amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+71"/>
        <source>from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>from %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommissionCoupling</name>
    <message>
        <location filename="../libs/paySchemes/userflow/commissioncoupling.cpp" line="+94"/>
        <source>from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+50"/>
        <source>The amount must be at least %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The amount must be from %1 to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The credited amount does not match the amount: correct the amount or the credited amount.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CopyCheckConfirm</name>
    <message>
        <location filename="../libs/deskwindow/copycheckconfirm.cpp" line="+12"/>
        <source>Payment receipt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Payment was not registered on cash register</source>
        <translation>The payment was not registered on the cash register</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Print receipt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Register and print receipt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreateMoneyTransfer</name>
    <message>
        <location filename="../libs/paySchemes/createmoneytransfer/createmoneytransfer.cpp" line="+95"/>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Money transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Enter transfer sum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+58"/>
        <source>The money transfer was not saved. Nothing was sent: try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Press &quot;Close&quot; to return to the amount, correct it if needed and accept again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Money transfer created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Print receipt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DefaultPaymentScheme</name>
    <message>
        <location filename="../libs/paySchemes/defaultpaymentscheme/defaultpaymentscheme.cpp" line="+175"/>
        <source>Response waiting timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Press &quot;Close&quot; to return to the payment, check its details with the payer and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+56"/>
        <source>repeat payment %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The payment cannot be retried: its amount, %1, is outside the provider&apos;s current limits, %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>A retry pays exactly the original amount. To give the money back, use &quot;Refund money&quot; in the payment&apos;s details; for another amount, start a new payment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/defaultpaymentscheme/defaultpaymentscheme_form.cpp" line="+55"/>
        <location line="+63"/>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-63"/>
        <source>Pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+53"/>
        <source>Correct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Print precheck</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeskWindow</name>
    <message>
        <location filename="../libs/deskwindow/deskwindow.ui" line="+152"/>
        <source>Payments history report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Cash flow report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+368"/>
        <source>Return to main screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Оплата</source>
        <translation>Payment</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Update providers information</source>
        <translation>Update the provider information</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow.cpp" line="+234"/>
        <source>Bank Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send Money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Grant Money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Card Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Identification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+163"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Update providers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Do you really want to update providers information?</source>
        <translation>Do you really want to update the provider information?</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Close this message and try again. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../libs/deskwindow/deskwindow_receipt.cpp" line="+286"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+24"/>
        <source>Logout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Do you really want to quit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+22"/>
        <source>A cash operation is waiting for the cash service&apos;s answer, so the program cannot be closed now: the answer would not be recorded at the desk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wait for the answer, then close the program again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_actions.cpp" line="+25"/>
        <source>Choose another action in the payment&apos;s details, or start a new payment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Payment with id %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open the payment again from today&apos;s payments or the payments report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+18"/>
        <source>Operation not supported for this payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_hosting.cpp" line="+34"/>
        <source>Try again. If the error repeats, restart the program or contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+106"/>
        <source>Provider not active for current user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Update the providers information, or choose another provider.</source>
        <translation>Update the provider information, or choose another provider.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Current payment process can not be stopped</source>
        <translation>The current payment process cannot be stopped</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finish or close the open payment first, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Payment process creation error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Error on start of payment process</source>
        <translation>The payment process could not be started</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>Look at the balance and the cash-flow report before you repeat an operation. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_receipt.cpp" line="-188"/>
        <source>No receipt was printed for &quot;%1&quot;: its receipt template is missing or empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+15"/>
        <source>No receipt printer is set up, and receipts are not printed on the system printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The receipt printer is running out of paper.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+26"/>
        <source>The receipt was not printed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-19"/>
        <source>The receipt was printed, but the paper could not be fed or cut: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The receipt could not be opened on the fiscal registrator: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The refund was not registered on the fiscal registrator: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The sale was not registered on the fiscal registrator: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The payment was not registered on the fiscal registrator: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The receipt was not closed on the fiscal registrator: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The receipt was registered, but its fiscal numbers could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The receipt was registered, but its fiscal numbers could not be stored with payment %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The document was not printed: no system printer is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+10"/>
        <source>The document was not printed: the system printer could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Printing error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Check the receipt printer in the settings and that it is on, connected and has paper, then print the receipt again from the payment&apos;s details.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/deskwindow_statuses.cpp" line="+122"/>
        <source>&quot;Mirel&quot; client version %1 - Operator: %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>In cashbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>could not be read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceHub::PrinterDevice</name>
    <message>
        <location filename="../libs/devicehub/printerdevice.cpp" line="+87"/>
        <source>No error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+25"/>
        <source>No connection with printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Check is closed, operation impossible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check is opened, operation impossible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paper end</source>
        <translation>Out of paper</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session exceeds 24 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session is opened, operation impossible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session is closed, operation impossible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check isn&apos;t payed or payed not completely</source>
        <translation>The check is not paid or not paid in full</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+20"/>
        <source>Cutter error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+20"/>
        <source>Printer overheat</source>
        <translation>Printer overheated</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Not supported in current cash register mode</source>
        <translation>Not supported in the current cash register mode</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Connection with printer established</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Printer cover is open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mechanical error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>flash memory error</source>
        <translation>Flash memory error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Firmware error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Memory error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Power error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper ends</source>
        <translation>Check paper is running out</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper is over</source>
        <translation>Check paper has run out</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check paper jam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session is opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Session closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check is opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check closed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisposableCodeResultCode</name>
    <message>
        <location filename="../companion/common/disposablecoderesultcode.cpp" line="+10"/>
        <source>The one-time password has been sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The one-time password could not be sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too many one-time password requests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No answer to the one-time password request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown one-time password error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisposableCodeWindow</name>
    <message>
        <location filename="../veltoClient/disposablecodewindow.cpp" line="+21"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send password again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enter the one-time password sent to your phone</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentFiles</name>
    <message>
        <location filename="../libs/paySchemes/documentfiles/documentfiles.cpp" line="+35"/>
        <source>Select file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+21"/>
        <source>The file %1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file %1 is not a PDF document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The picture in the file %1 is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 is not a readable image</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ElectrocityScheme</name>
    <message>
        <location filename="../libs/paySchemes/electrocityscheme/electrocityscheme.cpp" line="+64"/>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+66"/>
        <source>The check was answered as a paid payment. Nothing was paid or printed here; please look at the payment statuses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The gateway has not finished the payment yet. The payment goes on; its result will show in the payment statuses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Arrears</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Check the meter number with the payer and start the payment again. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Field</name>
    <message>
        <location filename="../companion/common/field.cpp" line="+24"/>
        <source>Field &quot;%1&quot; must be filled in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Field &quot;%1&quot; must have at least %2 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Field &quot;%1&quot; must have at most %2 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Field &quot;%1&quot; has a wrong value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Choose a value of field &quot;%1&quot; from the list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GisgmpScheme</name>
    <message>
        <location filename="../libs/paySchemes/gisgmpscheme/gisgmpscheme.cpp" line="+105"/>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Empty attributes received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Номер задолженности</source>
        <comment>bill_number</comment>
        <translation>Bill number</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Дата создания</source>
        <comment>bill_date</comment>
        <translation>Bill date</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Размер задолженности</source>
        <comment>charge_amount</comment>
        <translation>Amount due</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Назначение платежа</source>
        <comment>BillFor</comment>
        <translation>Purpose of payment</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Получатель платежа</source>
        <comment>TreasureBranch</comment>
        <translation>Payee</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+81"/>
        <source>Pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+29"/>
        <source>The amount of this bill is not valid; it cannot be paid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The amount must be the bill&apos;s total: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Check the document number with the payer and start the search again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GrantMoneyTransfer</name>
    <message>
        <location filename="../libs/paySchemes/grantmoneytransfer/grantmoneytransfer.cpp" line="+125"/>
        <source>Transfer number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+206"/>
        <location line="+122"/>
        <source>Transfer cashout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-328"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Get code error</source>
        <translation>Code request error</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Transfer search error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Transfer not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+4"/>
        <source>The transfer data from the gateway are not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The amount in the cash box could not be read, so the transfer cannot be paid out now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Insufficient funds to grant a transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Recipient information not correct</source>
        <translation>The recipient&apos;s information is not correct</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>The identification data are not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Enter SMS code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Transfer in the amount of %1 is ready for cashout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cashout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Transfer amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The pay-out was not saved. Nothing was paid out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Check the code with the recipient and enter it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+13"/>
        <source>Operation timeout error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Check the transfer number and the recipient&apos;s data, then start the pay-out again. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Print receipt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Amount to hand out: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <source>The transfer was not paid out: the cash box does not hold its amount or the payment could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Payout money transfer № %1</source>
        <translation>Money transfer payout № %1</translation>
    </message>
</context>
<context>
    <name>GroupWidget</name>
    <message>
        <location filename="../libs/deskwindow/groupwidget.ui" line="+21"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+57"/>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GroupsWidget</name>
    <message>
        <location filename="../libs/deskwindow/groupswidget.cpp" line="+31"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <location filename="../libs/helpview/helpview.cpp" line="+138"/>
        <source>&quot;Mirel&quot; client help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <location filename="../plugins/httpmanager/httpManager/httpmanager.cpp" line="+320"/>
        <source>Http aborted. Download failed: Status code %2</source>
        <translation>HTTP request aborted. Download failed: status code %2</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Download failed: %1. Error code %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IdentificationScheme</name>
    <message>
        <location filename="../libs/paySchemes/identificationscheme/identificationscheme.cpp" line="+112"/>
        <source>The file of field &quot;%1&quot; was not made by this identification and is not sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+44"/>
        <source>Operation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Initialization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wait for identification process</source>
        <translation>Waiting for the identification</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+73"/>
        <location filename="../libs/paySchemes/identificationscheme/identificationscheme_images.cpp" line="+112"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-47"/>
        <source>Process error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Some required fields not set: </source>
        <translation>Some required fields are not filled in: </translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Identification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Thank you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Identification complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Check the client&apos;s data and start the identification again. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Operation timeout error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/identificationscheme/identificationscheme_images.cpp" line="-55"/>
        <source>Direct Web-Camera on person</source>
        <translation>Point the webcam at the person</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+106"/>
        <source>Make Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-105"/>
        <location line="+22"/>
        <location line="+30"/>
        <location line="+24"/>
        <location line="+30"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-103"/>
        <location line="+22"/>
        <location line="+54"/>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-61"/>
        <location line="+41"/>
        <source>Photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Select client photo file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+51"/>
        <location line="+47"/>
        <source>Document scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-46"/>
        <source>Select document scan file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>From scanner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Make camera snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Direct Web-Camera on document</source>
        <translation>Point the webcam at the document</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Add page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+58"/>
        <source>There is no picture from the camera yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The snapshot could not be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+51"/>
        <source>The scanner could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The scan failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The document could not be written</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InitializationProcess</name>
    <message>
        <location filename="../veltoClient/initializationprocess.cpp" line="+61"/>
        <source>Initilization</source>
        <translation>Initialization</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Program initialization. Please wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+80"/>
        <source>Device %1 not found
 Open &quot;Settings&quot; &gt; &quot;Printer setup&quot; &gt; &quot;Receipt printer&quot; to setup receipt printer</source>
        <translation>Device %1 not found
Open &quot;Settings&quot; &gt; &quot;Print settings&quot; &gt; &quot;Receipt printer&quot; to set up the receipt printer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Device %1 not found
 Open &quot;Settings&quot; &gt; &quot;Printer setup&quot; &gt; &quot;Receipt printer&quot; to setup receipt printer</source>
        <comment>several devices</comment>
        <translation>Devices %1 not found
Open &quot;Settings&quot; &gt; &quot;Print settings&quot; &gt; &quot;Receipt printer&quot; to set up the receipt printer</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Proceed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ItourScheme</name>
    <message>
        <location filename="../libs/paySchemes/itourscheme/itourscheme.cpp" line="+97"/>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Empty attributes received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+44"/>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To pay</source>
        <translation type="unfinished">Credited amount</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+79"/>
        <source>The provider&apos;s payment limits (from %1 to %2) admit no payment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The amount %1 cannot be split into payments from %2 to %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+46"/>
        <source>The payment was not saved: %1 of %2 stored and paid, %3 not stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Check the contract number with the payer and start the payment again. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <location filename="../veltoClient/loginwidget.cpp" line="+180"/>
        <source>Select private key file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Private key (*private.key);;Private key (*.key)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Register new user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+5"/>
        <source>Register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+3"/>
        <source>Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Path to key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Point number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaymentResultCode</name>
    <message>
        <location filename="../companion/common/paymentresultcode.cpp" line="+10"/>
        <source>Payment was successful XML service</source>
        <translation>The payment was successful (XML service)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The provider does not exist or is unavailable dealer</source>
        <translation>The provider does not exist or is not available to the dealer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Service temporarily not active</source>
        <translation>The service is temporarily not active</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Amount is less than the minimum for this provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The dealer is not enough money to make a payment</source>
        <translation>The dealer does not have enough money for the payment</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Incorrect payment field of payment</source>
        <translation>A payment field is incorrect</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Are entered not all mandatory fields payment</source>
        <translation>Not all mandatory payment fields are filled in</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment with the specified ID was not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment payment is not possible, because not completed step validation</source>
        <translation>The payment is not possible: it has not passed its check</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Internal error XML service</source>
        <translation>Internal error of the XML service</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The request failed or timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown payment result</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaymentStateCode</name>
    <message>
        <location filename="../companion/common/paymentstatecode.cpp" line="+10"/>
        <source>Payment is in the process of data entry</source>
        <translation>Payment data are being entered</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment is paid and ready to be sent to the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Paid and deferred payment to be sent to the server</source>
        <translation>Payment is paid and deferred, to be sent to the server later</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checked the possibility of payment of payment</source>
        <translation>Checking whether the payment is possible</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error checking the possibility of payment</source>
        <translation>Error checking whether the payment is possible</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment is verified. Payment is possible</source>
        <translation>Payment is checked. The payment is possible</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment is paying</source>
        <translation>Payment is being paid</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in payment payment</source>
        <translation>Error paying the payment</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been successfully paid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Need to check the status of the payment</source>
        <translation>The status of the payment needs checking</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checks the status of the payment of external payment system</source>
        <translation>The external payment system is checking the status of the payment</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been canceled Dealer</source>
        <translation>Payment has been cancelled by the dealer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been removed by the operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payment has been refunded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown state payment</source>
        <translation>Unknown payment state</translation>
    </message>
</context>
<context>
    <name>PaymentStatusWidget</name>
    <message>
        <location filename="../libs/deskwindow/paymentstatuswidget.ui" line="+50"/>
        <location line="+6"/>
        <location line="+8"/>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaymentStatusesWidget</name>
    <message>
        <location filename="../libs/deskwindow/paymentstatuseswidget.ui" line="+8"/>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="+126"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="+1"/>
        <source>Платежи</source>
        <translation>Payments</translation>
    </message>
    <message>
        <location line="+19"/>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="+3"/>
        <source>Open settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/paymentstatuseswidget.cpp" line="-105"/>
        <location line="+106"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-101"/>
        <location line="+102"/>
        <source>Processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-97"/>
        <location line="+98"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaymentTooltip</name>
    <message>
        <location filename="../libs/deskwindow/paymenttooltip.cpp" line="+59"/>
        <source>In process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>In error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refunded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Payment info</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>To pay</source>
        <translation>Credited amount</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Commission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Error message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Post date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Numb. transaction</source>
        <translation>Transaction No.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+94"/>
        <location line="+26"/>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-115"/>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Duplicate payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Check copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Update status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Retry payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Refund money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Print documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Encashment info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+26"/>
        <source>Inspector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-25"/>
        <source>Encashment amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+26"/>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Print RKO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Print current state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Cash refill info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Refill amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Print PKO</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PinScheme</name>
    <message>
        <location filename="../libs/paySchemes/pinscheme/pinscheme.cpp" line="+81"/>
        <location line="+86"/>
        <source>Process error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Initialization...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Checking available vouchers. Please, wait</source>
        <translation>Checking available vouchers. Please wait</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+187"/>
        <source>Response waiting timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-159"/>
        <source>Sorry, currently there are no available voucher</source>
        <translation>Sorry, no vouchers are available at the moment</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+115"/>
        <source>Response waiting timeout. The payment goes on: its state and the receipt copy with the PIN are in the payment statuses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Try again later. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Provider</name>
    <message>
        <location filename="../companion/common/provider.cpp" line="+61"/>
        <source>No commission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>minimum %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>plus %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Commission: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Amount from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Amount from %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProviderWidget</name>
    <message>
        <location filename="../libs/deskwindow/providerwidget.ui" line="+18"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Provider name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProvidersWidget</name>
    <message>
        <location filename="../libs/deskwindow/providerswidget.ui" line="+18"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../libs/deskwindow/reportwidget.cpp" line="+181"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/tableoperationitem.cpp" line="+18"/>
        <source>Create payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refund money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cash withdraw</source>
        <translation>Cash withdrawal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cash refill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Encashment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/grantmoneytransfer/moneytransferinfo.cpp" line="+57"/>
        <source>Blocked for payment</source>
        <comment>Заблокирован к выплате</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ready to pay</source>
        <comment>Готов к выплате</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>In error</source>
        <comment>В ошибке</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>During payout</source>
        <comment>В процессе выплаты</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paid</source>
        <comment>Выдан</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Limit on the amount of</source>
        <comment>Лимит по сумме</comment>
        <translation>Amount limit</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Recipient: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Transfer № %1 to the amount of %2 %3</source>
        <translation>Transfer № %1 in the amount of %2 %3</translation>
    </message>
    <message>
        <location filename="../plugins/httpmanager/httpManager/httpmanager.cpp" line="-333"/>
        <source>ru</source>
        <comment>it is selected language(for localization response gateway)</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../plugins/sql/sqlWrk/sqlitewrk_commands.cpp" line="+200"/>
        <source>ru</source>
        <comment>it is selected language(for request result code description)</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RefundScheme</name>
    <message>
        <location filename="../libs/paySchemes/refundscheme/refundscheme.cpp" line="+113"/>
        <source>The payment was repeated: its money went to the repeated payment and cannot be refunded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The payment brought no money into the cash box: there is nothing to refund.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+52"/>
        <source>The fiscal return receipt template is missing or empty: nothing was refunded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Refund time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The payment was not refunded: the store is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The payment was not refunded: it has been refunded already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+88"/>
        <source>Not enough money for payment refund</source>
        <translation>Not enough money to refund the payment</translation>
    </message>
    <message>
        <location line="-87"/>
        <source>The payment was not refunded: the store refused it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The amount in the cash box could not be read: nothing was refunded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Middle name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Document title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>passport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Document number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Document issuer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Document issue date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+12"/>
        <location line="+33"/>
        <source>Payment refund</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-43"/>
        <source>Refund money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Do you want to refund money?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Payment refunded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Do you want to print documents for refund?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Add money to the cash box, then refund the payment again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Nothing was refunded. If the payer still wants the money back, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/paySchemes/refundscheme/refundscheme_documents.cpp" line="+186"/>
        <source>inability of payment</source>
        <translation>the payment could not be made</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>issued</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportWidget</name>
    <message>
        <location filename="../libs/deskwindow/reportwidget.ui" line="+6"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Return to main screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../libs/deskwindow/reportwidget.cpp" line="+484"/>
        <source>History of payments from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Для поиска введите номер транзакции, идентификатор или комментарий</source>
        <translation>To search, enter a transaction number, an ID or a comment</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Find payments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>В обработке</source>
        <translation>In process</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>В ошибке</source>
        <translation>In error</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Прошли</source>
        <translation>Passed</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Export report to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/reportwidget.cpp" line="-625"/>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+78"/>
        <location line="+634"/>
        <source>auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-632"/>
        <location line="+636"/>
        <source>%1 lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-632"/>
        <location line="+360"/>
        <source>%1-%2
of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-299"/>
        <source>In process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>In error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Refunded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+54"/>
        <source>The period from %1 to %2 cannot be shown: its start must not be after its end, and both must lie between %3 and %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+170"/>
        <source>Total from %1 to %2 debit operations in amount of %3, credit operations in amount of %4</source>
        <translation>Total from %1 to %2: debit operations in the amount of %3, credit operations in the amount of %4</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Total from %1 to %2 payments count %3 in amount %4. Comission is %5. To pay %6</source>
        <translation>Total from %1 to %2: %3 payments in the amount of %4. Commission %5. Credited %6</translation>
    </message>
    <message>
        <location line="+230"/>
        <source>Operation type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Sum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>In cashbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+4"/>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Cash flow from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../libs/deskwindow/reportwidget_export.cpp" line="+211"/>
        <location line="+32"/>
        <source>Provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Key field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../libs/deskwindow/reportwidget_export.cpp" line="-29"/>
        <location line="+30"/>
        <source>Post date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Comission</source>
        <translation>Commission</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sum to pay</source>
        <translation>Credited</translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/reportwidget_export.cpp" line="-166"/>
        <source>Nothing was exported. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>XML file (*.xml);; Text file (*.txt);; Table file (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The report could not be written to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The report was written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+71"/>
        <location line="+37"/>
        <source>Start date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-36"/>
        <location line="+36"/>
        <source>End date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-35"/>
        <location line="+36"/>
        <source>Dealer currency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-33"/>
        <location line="+34"/>
        <source>Number transaction</source>
        <translation>Transaction number</translation>
    </message>
    <message>
        <location line="-33"/>
        <location line="+33"/>
        <source>Server transaction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-31"/>
        <location line="+31"/>
        <source>Provider ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+30"/>
        <source>User ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+29"/>
        <source>Date update</source>
        <translation>Update date</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+28"/>
        <source>Dealer amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-27"/>
        <location line="+27"/>
        <source>Dealer commission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-26"/>
        <location line="+26"/>
        <source>Dealer to pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-25"/>
        <location line="+26"/>
        <source>Fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-22"/>
        <location line="+22"/>
        <source>Error message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-21"/>
        <location line="+21"/>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RequestResultCode</name>
    <message>
        <location filename="../companion/common/requestresultcode.cpp" line="+10"/>
        <source>The request was successfully processed XML gateway</source>
        <translation>The request was processed successfully (XML gateway)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Do not POST request, XML gateway ignored the request</source>
        <translation>Not a POST request: the XML gateway ignored it</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error parse XML document from the POST content</source>
        <translation>Error parsing the XML document of the POST content</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in the XML document schema</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exceeded the limit of requests from a single ip address or by a dealer</source>
        <translation>The limit of requests from one IP address or one dealer is exceeded</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Authentication failed operator</source>
        <translation>Operator authentication failed</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Dealer operator blocked</source>
        <translation>The dealer&apos;s operator is blocked</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A one-time password is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No response from the XML gateway or the response is unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Internal error XML Gateway</source>
        <translation>Internal error of the XML gateway</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Do not operate through the XML Gateway</source>
        <translation>Working through the XML gateway is not allowed</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The operator is locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The wrong type of signature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error retrieving public key</source>
        <translation>Error retrieving the public key</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error signature</source>
        <translation>Signature error</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A request was made to the unresolved IP addresses</source>
        <translation>The request came from an IP address that is not allowed</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Client certificate does not match the authorized dealer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Requires a client certificate</source>
        <translation>A client certificate is required</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown request error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaneDeviceSelectDialog</name>
    <message>
        <location filename="../plugins/scanners/sane/sanedeviceselectdialog.cpp" line="+50"/>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scanners</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select scanner</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaneOptionsDialog</name>
    <message>
        <location filename="../plugins/scanners/sane/saneoptionsdialog.cpp" line="+110"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scanning settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SeachWidget</name>
    <message>
        <location filename="../libs/deskwindow/seachwidget.ui" line="+12"/>
        <location filename="../libs/deskwindow/seachwidget.cpp" line="+63"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../libs/deskwindow/seachwidget.cpp" line="+1"/>
        <source>Find providers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../libs/deskwindow/seachwidget.cpp" line="+2"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsContent</name>
    <message>
        <location filename="../libs/deskwindow/settingscontent.ui" line="+4"/>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Личные
данные</source>
        <translation>Personal
data</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Настройка
печати</source>
        <translation>Print
settings</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Соединение</source>
        <translation>Connection</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Обратная
связь</source>
        <translation>Send
feedback</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Название организации</source>
        <translation>Organization name</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>ИНН</source>
        <translation>Taxpayer ID (INN)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Адрес офиса</source>
        <translation>Office address</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Адрес точки</source>
        <translation>Point of sale address</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Email тех. поддержки</source>
        <translation>Support email</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Телефон тех. поддержки</source>
        <translation>Support phone</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Форма по ОКПО</source>
        <translation>OKPO code</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>ФИО главного бухгалтера</source>
        <translation>Chief accountant&apos;s full name</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>ФИО руководителя</source>
        <translation>Director&apos;s full name</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Должность руководителя</source>
        <translation>Director&apos;s position</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Печать чеков</source>
        <translation>Receipt printing</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Использовать системный принтер для печати чеков</source>
        <translation>Use the system printer for receipts</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Печатать пречеки для платежей</source>
        <translation>Print prechecks for payments</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>System printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Выберите принтер:</source>
        <translation>Choose a printer:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Receipt printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Чековый принтер:</source>
        <translation>Receipt printer:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Модель:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Использовать пароль</source>
        <translation>Use a password</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Введите пароль ККМ</source>
        <translation>Enter the fiscal registrator password</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Начать поиск</source>
        <translation>Start search</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Сканеры</source>
        <translation>Scanners</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Драйвер сканера:</source>
        <translation>Scanner driver:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Найти сканер</source>
        <translation>Find scanner</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Список поддерживаемых драйвером сканеров</source>
        <translation>Scanners the driver supports</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Адрес шлюза</source>
        <translation>Gateway address</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Использовать прокси</source>
        <translation>Use a proxy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Хост</source>
        <translation>Host</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Пользователь</source>
        <translation>User</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Сообщать о выходе новых версий программы</source>
        <translation>Tell me when a new version of the program is out</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Собрать данные для отправки</source>
        <translation>Collect data to send</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Включить информацию о платежах</source>
        <translation>Include payment information</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <location filename="../libs/deskwindow/settingswidget.cpp" line="+121"/>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../libs/deskwindow/settingswidget_devices.cpp" line="+79"/>
        <source>Printer not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Клиент &quot;Mirel&quot; Версия %1</source>
        <translation>&quot;Mirel&quot; client version %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Чтобы сообщить о проблеме отправьте письмо на электронный ящик &lt;a href=&quot;mailto:%1?subject=Client feedback %2&quot;&gt;%3&lt;/a&gt;&lt;br&gt;В письме опишите проблему и прикрепите архив с данными</source>
        <translation>To report a problem, send an email to &lt;a href=&quot;mailto:%1?subject=Client feedback %2&quot;&gt;%3&lt;/a&gt;&lt;br&gt;Describe the problem in it and attach the archive with the data</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>%1: enter an absolute http or https address with a host, as https://host/path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: enter the host of the proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: enter a whole number from 1 to 65535</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+34"/>
        <source>The settings could not be saved (%1): the settings file cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/settingswidget_bundle.cpp" line="+214"/>
        <source>Save to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Archive (*.zip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The archive %1 could not be made: no room for its files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+43"/>
        <source>The archive %1 could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../libs/deskwindow/settingswidget_devices.cpp" line="+9"/>
        <source>Amount in cashregister</source>
        <translation>Amount in the cash register</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Last error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Starter</name>
    <message>
        <location filename="../veltoClient/popupwindows.cpp" line="+30"/>
        <location line="+25"/>
        <location line="+7"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-32"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Check the connection and the gateway&apos;s address in the settings, then try again. If the error repeats, contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Open the payment in today&apos;s payments to retry or refund it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Check the login, the password, the key and the connection, then sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Contact with manager for details</source>
        <translation>Contact your manager for details</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <location line="+34"/>
        <source>Quit program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-47"/>
        <source>Need to update providers information. Update now?</source>
        <translation>The provider information needs to be updated. Update now?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Payments could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The payments database could not be read. It is kept unchanged in the file
%1
The payments in it have not been sent to the gateway.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Contact support before you go on: the payments can only be recovered from the kept file. New books begin with no payments and an empty cash box; the kept file stays where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Begin new books</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The settings file could not be read whole and could not be kept aside.
No setting is saved until the file
%1
is mended or removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The settings file could not be read whole. It is kept unchanged in the file
%1
The settings that could not be read have taken their default values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Settings could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check the settings in the settings window before you go on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The program is already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The program is already running with this data folder:
%1
Use the copy that is open; this one quits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../veltoClient/starter.cpp" line="+240"/>
        <source>The core plug-in &quot;%1&quot; is missing or cannot be loaded from the folder &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Start initialize databases</source>
        <translation>Initializing the databases</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The local databases could not be brought to the current version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The payments database could not be read; it is kept as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../veltoClient/starter_wiring.cpp" line="+54"/>
        <source>DataBase in &apos;%1&apos; not found</source>
        <translation>Database in &apos;%1&apos; not found</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The local databases in &quot;%1&quot; cannot be opened.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Statistic</name>
    <message>
        <location filename="../companion/common/statistic.cpp" line="+69"/>
        <source>Payments accepted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Payments refunded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Money transfers sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Money transfers paid out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cash-ins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Encashments</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateProviderProcess</name>
    <message>
        <location filename="../veltoClient/updateproviderprocess.cpp" line="+94"/>
        <source>Updating a provider list</source>
        <translation>Updating the provider list</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please wait. Updating a provider list.</source>
        <translation>Please wait. Updating the provider list.</translation>
    </message>
</context>
<context>
    <name>Utillity</name>
    <message>
        <location filename="../companion/common/utillity.cpp" line="+343"/>
        <source>Phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ten digits of the number without the country code, for example 9161234567</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VeltoHandler</name>
    <message>
        <location filename="../plugins/handler/veltoHandler/veltohandler_replies.cpp" line="+69"/>
        <source>IP address error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Error parsing server response.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <location filename="../companion/camera/videowidget.cpp" line="+57"/>
        <source>No picture from the camera</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Ziper</name>
    <message>
        <location filename="../libs/utils/ziper.cpp" line="+89"/>
        <source>Zip: add file &quot;%1&quot; to zip-arhive</source>
        <translation>Zip: adding the file &quot;%1&quot; to the archive</translation>
    </message>
</context>
</TS>
