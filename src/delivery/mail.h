// The notification mail: tells a portal that its new feed file is ready, with
// a link to it. The message is built with GMime, saved under
// %WINDIR%\TEMP\Tarsel and sent with libcurl's SMTP client.
#pragma once

#include <string>

#include "app/run.h"

namespace quorlix {

// Reads the mail settings ([StrInfoLog], [MAIL]) from the settings file beside
// the executable, writes the message file, puts "Fin de traitement : " and
// "mail envoyé à : " in the memo and sends the mail. A sending failure is
// logged as "ERROR: " + message and marks the run's delivery as failed; it
// does not raise. A "Port" that is not an integer, or a message file that
// cannot be written, raises.
void SendMail(Run& run, const std::string& link, const std::string& summary);

}  // namespace quorlix
