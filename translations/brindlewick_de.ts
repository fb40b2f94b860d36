<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Alert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppleBackupCatalog</name>
    <message>
        <source>tmutil could not be started.</source>
        <translation>tmutil konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The backups could not be listed.</source>
        <translation>Die Backups konnten nicht aufgelistet werden.</translation>
    </message>
    <message>
        <source>Cannot write in %1; nothing was restored.</source>
        <translation>In %1 kann nicht geschrieben werden; nichts wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>The restore failed.</source>
        <translation>Die Wiederherstellung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>%1 exists; nothing was restored over it.</source>
        <translation>%1 existiert bereits; nichts wurde darüber wiederhergestellt.</translation>
    </message>
    <message>
        <source>The restored copy could not be moved to %1.</source>
        <translation>Die wiederhergestellte Kopie konnte nicht nach %1 verschoben werden.</translation>
    </message>
</context>
<context>
    <name>AskScript</name>
    <message>
        <source>Download and Install the Helper</source>
        <translation>Hilfsprogramm laden und installieren</translation>
    </message>
</context>
<context>
    <name>BackupBrowser</name>
    <message>
        <source>No backup destination is set up</source>
        <translation>Es ist kein Backup-Ziel eingerichtet</translation>
    </message>
    <message>
        <source>Choose where the backups go. Once a backup has been made, its files can be browsed and restored here.</source>
        <translation>Wählen Sie, wohin die Backups gehen. Sobald ein Backup erstellt wurde, können seine Dateien hier durchsucht und wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Choose Destination...</source>
        <translation>Ziel wählen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>BackupCommands</name>
    <message>
        <source>Please start Backup now</source>
        <translation>Bitte starten Sie jetzt ein Backup</translation>
    </message>
    <message>
        <source>I started a Backup</source>
        <translation>Ich habe ein Backup gestartet</translation>
    </message>
    <message>
        <source>I want to skip this Backup</source>
        <translation>Dieses Backup überspringen</translation>
    </message>
    <message>
        <source>Now is the time to start a Time Machine backup.

Therefore you can click on the Time Machine Icon in your Menu Bar and then hit the &quot;Start Backup Now&quot; Button.


If you want this to be handled by Brindlewick, please go to Brindlewick -&gt; Preferences -&gt; About -&gt; Install Helper Script
</source>
        <translation>Jetzt ist es Zeit für ein Time-Machine-Backup.

Klicken Sie dazu auf das Time-Machine-Symbol in der Menüleiste und dann auf „Backup jetzt erstellen“.


Wenn Brindlewick das übernehmen soll, wählen Sie Brindlewick -&gt; Einstellungen -&gt; Über -&gt; Hilfsskript installieren
</translation>
    </message>
</context>
<context>
    <name>BackupFolderModel</name>
    <message>
        <source>Missing now</source>
        <translation>Jetzt nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Geändert am</translation>
    </message>
</context>
<context>
    <name>BackupHealth</name>
    <message>
        <source>1 day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source>1 file could not be read.</source>
        <translation>1 Datei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 files could not be read.</source>
        <translation>%1 Dateien konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Some files could not be read.</source>
        <translation>Einige Dateien konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The backup ended with an error.</source>
        <translation>Das Backup endete mit einem Fehler.</translation>
    </message>
    <message>
        <source>The check ended with an error.</source>
        <translation>Die Prüfung endete mit einem Fehler.</translation>
    </message>
    <message>
        <source>Some backed-up data could not be read back: %1</source>
        <translation>Einige gesicherte Daten konnten nicht zurückgelesen werden: %1</translation>
    </message>
    <message>
        <source>The backup tool %1 could not be run.</source>
        <translation>Das Backup-Programm %1 konnte nicht ausgeführt werden.</translation>
    </message>
    <message>
        <source>The backup tool did not answer and was ended.</source>
        <translation>Das Backup-Programm hat nicht geantwortet und wurde beendet.</translation>
    </message>
    <message>
        <source>The backup tool ended with exit status %1.</source>
        <translation>Das Backup-Programm endete mit dem Status %1.</translation>
    </message>
    <message>
        <source>A backup was due, but the backup tool %1 is missing.</source>
        <translation>Ein Backup war fällig, aber das Backup-Programm %1 fehlt.</translation>
    </message>
    <message>
        <source>Backup failed</source>
        <translation>Backup fehlgeschlagen</translation>
    </message>
    <message>
        <source>Backup check failed</source>
        <translation>Prüfung der Backups fehlgeschlagen</translation>
    </message>
    <message>
        <source>Old backups deleted</source>
        <translation>Alte Backups gelöscht</translation>
    </message>
    <message>
        <source>Backup finished with unreadable files</source>
        <translation>Backup mit unlesbaren Dateien beendet</translation>
    </message>
    <message>
        <source>Backup overdue</source>
        <translation>Backup überfällig</translation>
    </message>
    <message>
        <source>No backup for %1.</source>
        <translation>Seit %1 kein Backup.</translation>
    </message>
    <message>
        <source>The backup from %1 was deleted to make room</source>
        <translation>Das Backup vom %1 wurde gelöscht, um Platz zu schaffen</translation>
    </message>
    <message>
        <source>Backups from %1 were deleted to make room</source>
        <translation>Backups vom %1 wurden gelöscht, um Platz zu schaffen</translation>
    </message>
    <message>
        <source>Backups from %1 to %2 were deleted to make room</source>
        <translation>Backups vom %1 bis %2 wurden gelöscht, um Platz zu schaffen</translation>
    </message>
</context>
<context>
    <name>BackupScheduler</name>
    <message>
        <source>Next Backup: Automatic Backup not Active</source>
        <translation>Nächstes Backup: Automatisches Backup nicht aktiv</translation>
    </message>
    <message>
        <source>Next Backup: %1 (if Idle)</source>
        <translation>Nächstes Backup: %1 (bei Inaktivität)</translation>
    </message>
    <message>
        <source>Next Backup: in less than one Minute</source>
        <translation>Nächstes Backup: in weniger als einer Minute</translation>
    </message>
    <message>
        <source>Next Backup: %1</source>
        <translation>Nächstes Backup: %1</translation>
    </message>
</context>
<context>
    <name>BackupsWindow</name>
    <message>
        <source>Backups</source>
        <translation>Backups</translation>
    </message>
    <message>
        <source>Restore To</source>
        <translation>Wiederherstellen nach</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Enclosing Folder</source>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search by name</source>
        <translation>Nach Namen suchen</translation>
    </message>
    <message>
        <source>Clear Search</source>
        <translation>Suche löschen</translation>
    </message>
    <message>
        <source>This Backup</source>
        <translation>Dieses Backup</translation>
    </message>
    <message>
        <source>All Backups</source>
        <translation>Alle Backups</translation>
    </message>
    <message>
        <source>Search in</source>
        <translation>Suchen in</translation>
    </message>
    <message>
        <source>&amp;In:</source>
        <translation>&amp;In:</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stoppen</translation>
    </message>
    <message>
        <source>Stop Search</source>
        <translation>Suche stoppen</translation>
    </message>
    <message>
        <source>Backups by day</source>
        <translation>Backups nach Tag</translation>
    </message>
    <message>
        <source>Folder contents</source>
        <translation>Ordnerinhalt</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>Restore &amp;Missing Files</source>
        <translation>&amp;Fehlende Dateien wiederherstellen</translation>
    </message>
    <message>
        <source>Show only the files that are in the backup but missing now</source>
        <translation>Nur die Dateien zeigen, die im Backup sind, aber jetzt fehlen</translation>
    </message>
    <message>
        <source>&amp;Versions</source>
        <translation>&amp;Versionen</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Restore progress</source>
        <translation>Fortschritt der Wiederherstellung</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>Sto&amp;ppen</translation>
    </message>
    <message>
        <source>Stop Restore</source>
        <translation>Wiederherstellung stoppen</translation>
    </message>
    <message>
        <source>Restore &amp;To...</source>
        <translation>Wiederherstellen &amp;nach...</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>Go to %1</source>
        <translation>Zu %1 gehen</translation>
    </message>
    <message>
        <source>Restoring...</source>
        <translation>Wird wiederhergestellt...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Restore stopped; nothing partial was left.</source>
        <translation>Wiederherstellung gestoppt; nichts Unvollständiges wurde zurückgelassen.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n item(s).</source>
        <translation>
            <numerusform>%n Objekt wiederhergestellt.</numerusform>
            <numerusform>%n Objekte wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Suche läuft...</translation>
    </message>
    <message numerus="yes">
        <source>Searching: %n found...</source>
        <translation>
            <numerusform>Suche läuft: %n gefunden...</numerusform>
            <numerusform>Suche läuft: %n gefunden...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Search stopped: %n found.</source>
        <translation>
            <numerusform>Suche gestoppt: %n gefunden.</numerusform>
            <numerusform>Suche gestoppt: %n gefunden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n found.</source>
        <translation>
            <numerusform>%n gefunden.</numerusform>
            <numerusform>%n gefunden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading the backups...</source>
        <translation>Backups werden gelesen...</translation>
    </message>
    <message>
        <source>There are no backups yet.</source>
        <translation>Es gibt noch keine Backups.</translation>
    </message>
</context>
<context>
    <name>ByteFormatter</name>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>PB</translation>
    </message>
    <message>
        <source>EB</source>
        <translation>EB</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: brindlewick [--help] [--version]

Brindlewick sits in the tray, decides when a backup is due and starts it.
Started again while it runs, it opens its settings window.

Options:
  -h, --help  Show this help and exit.
  --version   Show the version and exit.
</source>
        <translation>Aufruf: brindlewick [--help] [--version]

Brindlewick sitzt im Infobereich der Leiste, entscheidet, wann ein Backup fällig ist, und startet es.
Erneut gestartet, während es läuft, öffnet es sein Einstellungsfenster.

Optionen:
  -h, --help  Diese Hilfe zeigen und beenden.
  --version   Die Version zeigen und beenden.
</translation>
    </message>
</context>
<context>
    <name>DestinationDialog</name>
    <message>
        <source>Choose Destination</source>
        <translation>Backup-Ziel wählen</translation>
    </message>
    <message>
        <source>Choose where the backups go. A folder or address that holds no backups yet gets a new repository, locked with the password you give here.</source>
        <translation>Wählen Sie, wohin die Backups gehen. Ein Ordner oder eine Adresse ohne Backups erhält ein neues Repository, verschlossen mit dem Passwort, das Sie hier angeben.</translation>
    </message>
    <message>
        <source>A &amp;folder on this computer or a disk</source>
        <translation>Ein &amp;Ordner auf diesem Computer oder einem Laufwerk</translation>
    </message>
    <message>
        <source>&amp;Disk</source>
        <translation>&amp;Laufwerk</translation>
    </message>
    <message>
        <source>C&amp;hoose Folder...</source>
        <translation>Ordner &amp;wählen...</translation>
    </message>
    <message>
        <source>F&amp;older</source>
        <translation>O&amp;rdner</translation>
    </message>
    <message>
        <source>A repository on a &amp;server</source>
        <translation>Ein Repository auf einem &amp;Server</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>&amp;Adresse</translation>
    </message>
    <message>
        <source>For example sftp:me@nas.local:/srv/backups/laptop, rest:https://nas.local:8000/laptop or s3:s3.amazonaws.com/bucket/laptop</source>
        <translation>Zum Beispiel sftp:ich@nas.local:/srv/backups/laptop, rest:https://nas.local:8000/laptop oder s3:s3.amazonaws.com/bucket/laptop</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Passwort</translation>
    </message>
    <message>
        <source>&amp;Repeat password</source>
        <translation>Passwort wie&amp;derholen</translation>
    </message>
    <message>
        <source>Sho&amp;w password</source>
        <translation>Passwort an&amp;zeigen</translation>
    </message>
    <message>
        <source>Set Destinatio&amp;n</source>
        <translation>Ziel &amp;festlegen</translation>
    </message>
    <message>
        <source>%1 (%2 free)</source>
        <translation>%1 (%2 frei)</translation>
    </message>
    <message>
        <source>No removable disk is mounted</source>
        <translation>Kein Wechsellaufwerk ist eingehängt</translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation>Backup-Ordner</translation>
    </message>
    <message>
        <source>not needed: this folder holds backups</source>
        <translation>nicht nötig: dieser Ordner enthält Backups</translation>
    </message>
    <message>
        <source>only for a new repository</source>
        <translation>nur für ein neues Repository</translation>
    </message>
    <message>
        <source>Backups go to &quot;%1&quot; now. A destination set here replaces it; the backups already made there stay where they are, and choosing it again reaches them.</source>
        <translation>Backups gehen jetzt nach „%1“. Ein hier festgelegtes Ziel ersetzt es; die dort schon gemachten Backups bleiben, wo sie sind, und wenn Sie es wieder wählen, erreichen Sie sie.</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;Fertig</translation>
    </message>
    <message>
        <source>Choose a folder for the backups.</source>
        <translation>Wählen Sie einen Ordner für die Backups.</translation>
    </message>
    <message>
        <source>Give the folder&apos;s full path, beginning with /.</source>
        <translation>Geben Sie den vollständigen Pfad des Ordners an, beginnend mit /.</translation>
    </message>
    <message>
        <source>Type the address of the repository.</source>
        <translation>Geben Sie die Adresse des Repositorys ein.</translation>
    </message>
    <message>
        <source>An address cannot begin with a dash.</source>
        <translation>Eine Adresse darf nicht mit einem Bindestrich beginnen.</translation>
    </message>
    <message>
        <source>The address can be read two ways: write a &apos;/&apos;, &apos;?&apos; or &apos;#&apos; in its password as %2F, %3F or %23, or an &apos;@&apos; in its path as %40.</source>
        <translation>Die Adresse lässt sich auf zwei Arten lesen: Schreiben Sie ein &apos;/&apos;, &apos;?&apos; oder &apos;#&apos; im Passwort als %2F, %3F oder %23, oder ein &apos;@&apos; im Pfad als %40.</translation>
    </message>
    <message>
        <source>The destination contains a line break or another control character.</source>
        <translation>Das Ziel enthält einen Zeilenumbruch oder ein anderes Steuerzeichen.</translation>
    </message>
    <message>
        <source>Type the repository&apos;s password.</source>
        <translation>Geben Sie das Passwort des Repositorys ein.</translation>
    </message>
    <message>
        <source>The password must not begin or end with a blank: restic would drop it.</source>
        <translation>Das Passwort darf nicht mit einem Leerzeichen beginnen oder enden: restic würde es weglassen.</translation>
    </message>
    <message>
        <source>The password contains a control character.</source>
        <translation>Das Passwort enthält ein Steuerzeichen.</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>Die beiden Passwörter sind verschieden.</translation>
    </message>
    <message>
        <source>Opening the repository...</source>
        <translation>Repository wird geöffnet...</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Cancelled; the destination was not changed.</source>
        <translation>Abgebrochen; das Ziel wurde nicht geändert.</translation>
    </message>
    <message>
        <source>There is no repository at this address yet. Type the password again to make one there.</source>
        <translation>An dieser Adresse gibt es noch kein Repository. Geben Sie das Passwort noch einmal ein, um dort eines anzulegen.</translation>
    </message>
    <message>
        <source>The destination could not be set (the tool %1).</source>
        <translation>Das Ziel konnte nicht festgelegt werden (das Programm %1).</translation>
    </message>
    <message>
        <source>%1 could not be run: %2</source>
        <translation>%1 konnte nicht ausgeführt werden: %2</translation>
    </message>
</context>
<context>
    <name>DestinationPasswordNote</name>
    <message>
        <source>Keep the password of the new backups safe</source>
        <translation>Bewahren Sie das Passwort der neuen Backups sicher auf</translation>
    </message>
    <message>
        <source>&amp;Copy Password</source>
        <translation>Passwort &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Save Password to File...</source>
        <translation>Passwort in Datei &amp;sichern...</translation>
    </message>
    <message>
        <source>Without this password the backups cannot be read, not even by you. Brindlewick keeps it in this computer&apos;s keyring; if this computer is lost or its keyring is reset, you need it to reach the backups again. Write it down, or keep a copy somewhere other than this computer.</source>
        <translation>Ohne dieses Passwort können die Backups nicht gelesen werden, auch nicht von Ihnen. Brindlewick bewahrt es im Schlüsselbund dieses Computers auf; geht dieser Computer verloren oder wird sein Schlüsselbund zurückgesetzt, brauchen Sie es, um die Backups wieder zu erreichen. Schreiben Sie es auf oder bewahren Sie eine Kopie außerhalb dieses Computers auf.</translation>
    </message>
    <message>
        <source>Without this password the backups cannot be read, not even by you. No keyring answered, so Brindlewick keeps it on this computer in a file only you can read; if this computer is lost, you need it to reach the backups again. Write it down, or keep a copy somewhere other than this computer.</source>
        <translation>Ohne dieses Passwort können die Backups nicht gelesen werden, auch nicht von Ihnen. Kein Schlüsselbund hat geantwortet, daher bewahrt Brindlewick es auf diesem Computer in einer Datei auf, die nur Sie lesen können; geht dieser Computer verloren, brauchen Sie es, um die Backups wieder zu erreichen. Schreiben Sie es auf oder bewahren Sie eine Kopie außerhalb dieses Computers auf.</translation>
    </message>
    <message>
        <source>The password is on the clipboard. Paste it where you keep such things, then copy something else over it.</source>
        <translation>Das Passwort ist in der Zwischenablage. Fügen Sie es dort ein, wo Sie so etwas aufbewahren, und kopieren Sie danach etwas anderes darüber.</translation>
    </message>
    <message>
        <source>Save Password</source>
        <translation>Passwort sichern</translation>
    </message>
    <message>
        <source>Brindlewick backup password.txt</source>
        <translation>Brindlewick-Backup-Passwort.txt</translation>
    </message>
    <message>
        <source>The password is saved in %1. Only you can read that file; keep a copy away from this computer.</source>
        <translation>Das Passwort ist in %1 gesichert. Nur Sie können diese Datei lesen; bewahren Sie eine Kopie außerhalb dieses Computers auf.</translation>
    </message>
    <message>
        <source>The password could not be saved: %1</source>
        <translation>Das Passwort konnte nicht gesichert werden: %1</translation>
    </message>
    <message>
        <source>%1 is a folder.</source>
        <translation>%1 ist ein Ordner.</translation>
    </message>
    <message>
        <source>Password of the Brindlewick backups at %1:
</source>
        <translation>Passwort der Brindlewick-Backups in %1:
</translation>
    </message>
</context>
<context>
    <name>DestinationSetup</name>
    <message>
        <source>Enter &amp;Password...</source>
        <translation>&amp;Passwort eingeben...</translation>
    </message>
    <message>
        <source>The password of the backups was changed elsewhere: type the current one</source>
        <translation>Das Passwort der Backups wurde anderswo geändert: Geben Sie das aktuelle ein</translation>
    </message>
    <message>
        <source>The backup destination is set</source>
        <translation>Das Backup-Ziel ist festgelegt</translation>
    </message>
    <message>
        <source>It already holds backups of this computer. The next backup follows the schedule you chose.</source>
        <translation>Es enthält schon Backups dieses Computers. Das nächste Backup folgt dem gewählten Zeitplan.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Brindlewick no longer backs up there, and this computer forgets the repository&apos;s password. The backups themselves stay where they are; to reach them again, choose the same destination and type that password.</source>
        <translation>Brindlewick sichert dann nicht mehr dorthin, und dieser Computer vergisst das Passwort des Repositorys. Die Backups selbst bleiben, wo sie sind; um sie wieder zu erreichen, wählen Sie dasselbe Ziel und geben dieses Passwort ein.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>&amp;Choose Destination...</source>
        <translation>Ziel &amp;wählen...</translation>
    </message>
    <message>
        <source>Re&amp;move Destination</source>
        <translation>Ziel &amp;entfernen</translation>
    </message>
    <message>
        <source>Stops backing up there; the backups themselves stay where they are</source>
        <translation>Beendet die Backups dorthin; die vorhandenen Backups bleiben, wo sie sind</translation>
    </message>
    <message>
        <source>Make the first backup now? Later ones follow the schedule you chose.</source>
        <translation>Das erste Backup jetzt erstellen? Die weiteren folgen dem gewählten Zeitplan.</translation>
    </message>
    <message>
        <source>Back Up Now</source>
        <translation>Jetzt sichern</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Remove the backup destination &quot;%1&quot;?</source>
        <translation>Das Backup-Ziel „%1“ entfernen?</translation>
    </message>
    <message>
        <source>The destination could not be removed</source>
        <translation>Das Ziel konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>The tool %1.</source>
        <translation>Das Programm %1.</translation>
    </message>
</context>
<context>
    <name>DiskWait</name>
    <message>
        <source>Next Backup: waiting for the backup disk</source>
        <translation>Nächstes Backup: wartet auf das Backup-Laufwerk</translation>
    </message>
    <message>
        <source>Next Backup: waiting for %1</source>
        <translation>Nächstes Backup: wartet auf %1</translation>
    </message>
</context>
<context>
    <name>EngineVersion</name>
    <message>
        <source>Backup engine: …</source>
        <translation>Backup-Engine: …</translation>
    </message>
    <message>
        <source>Backup engine: unknown</source>
        <translation>Backup-Engine: unbekannt</translation>
    </message>
    <message>
        <source>Backup engine: %1</source>
        <translation>Backup-Engine: %1</translation>
    </message>
</context>
<context>
    <name>FailureAdvice</name>
    <message>
        <source>No backup destination is set up. Choose where the backups go.</source>
        <translation>Es ist kein Backup-Ziel eingerichtet. Wählen Sie, wohin die Backups gehen.</translation>
    </message>
    <message>
        <source>The backup disk is not connected. Connect it, or choose another destination.</source>
        <translation>Das Backup-Laufwerk ist nicht angeschlossen. Schließen Sie es an oder wählen Sie ein anderes Ziel.</translation>
    </message>
    <message>
        <source>The backup destination is full. Free some space there, or choose a larger destination.</source>
        <translation>Das Backup-Ziel ist voll. Geben Sie dort Platz frei oder wählen Sie ein größeres Ziel.</translation>
    </message>
    <message>
        <source>The stored password no longer opens the backups (was it changed on another computer?). Enter the current password.</source>
        <translation>Das gespeicherte Passwort öffnet die Backups nicht mehr (wurde es auf einem anderen Computer geändert?). Geben Sie das aktuelle Passwort ein.</translation>
    </message>
    <message>
        <source>The backup server could not be reached. Check the network and that the server is running; the next backup tries again.</source>
        <translation>Der Backup-Server war nicht erreichbar. Prüfen Sie das Netzwerk und ob der Server läuft; das nächste Backup versucht es erneut.</translation>
    </message>
    <message>
        <source>The backup server&apos;s identity (its host key) has changed, so nothing was sent. If the server really has a new key, check it and update it; otherwise someone may be posing as the server.</source>
        <translation>Die Identität des Backup-Servers (sein Host-Schlüssel) hat sich geändert, daher wurde nichts gesendet. Hat der Server wirklich einen neuen Schlüssel, prüfen Sie ihn und aktualisieren Sie ihn; andernfalls gibt sich womöglich jemand als der Server aus.</translation>
    </message>
    <message>
        <source>The backup server&apos;s identity (its host key) is not known yet, so nothing was sent. Connect to it once with ssh to check and accept its key.</source>
        <translation>Die Identität des Backup-Servers (sein Host-Schlüssel) ist noch nicht bekannt, daher wurde nichts gesendet. Verbinden Sie sich einmal mit ssh, um seinen Schlüssel zu prüfen und anzunehmen.</translation>
    </message>
    <message>
        <source>The destination refused access: the folder cannot be written, or the server refused the login. Check its permissions, or set the destination up again with the right user name.</source>
        <translation>Das Ziel hat den Zugriff verweigert: In den Ordner kann nicht geschrieben werden, oder der Server hat die Anmeldung abgelehnt. Prüfen Sie die Berechtigungen oder richten Sie das Ziel mit dem richtigen Benutzernamen neu ein.</translation>
    </message>
    <message>
        <source>Some files could not be read and are missing from the backup.</source>
        <translation>Einige Dateien konnten nicht gelesen werden und fehlen im Backup.</translation>
    </message>
    <message>
        <source>Choose Destination...</source>
        <translation>Ziel wählen...</translation>
    </message>
    <message>
        <source>Enter Password...</source>
        <translation>Passwort eingeben...</translation>
    </message>
    <message>
        <source>The stored backup destination can no longer be used. Choose it again.</source>
        <translation>Das gespeicherte Backup-Ziel kann nicht mehr verwendet werden. Wählen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>FilesPane</name>
    <message>
        <source>Back up</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Leave out</source>
        <translation>Auslassen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Also leave out</source>
        <translation>Außerdem auslassen</translation>
    </message>
    <message>
        <source>Choose folders to back up</source>
        <translation>Zu sichernde Ordner wählen</translation>
    </message>
    <message>
        <source>Choose folders to leave out</source>
        <translation>Auszulassende Ordner wählen</translation>
    </message>
    <message>
        <source>Choose files to leave out</source>
        <translation>Auszulassende Dateien wählen</translation>
    </message>
    <message>
        <source>%1 (always)</source>
        <translation>%1 (immer)</translation>
    </message>
    <message>
        <source>Counting...</source>
        <translation>Wird gezählt...</translation>
    </message>
    <message>
        <source>%1 (%2 here)</source>
        <translation>%1 (%2 hier)</translation>
    </message>
    <message>
        <source>The size of the backup could not be estimated: </source>
        <translation>Die Größe des Backups konnte nicht geschätzt werden: </translation>
    </message>
    <message>
        <source>About %1 in %2 files will be backed up</source>
        <translation>Etwa %1 in %2 Dateien werden gesichert</translation>
    </message>
    <message>
        <source>Counting... %1 files, %2 so far</source>
        <translation>Wird gezählt... bisher %1 Dateien, %2</translation>
    </message>
    <message>
        <source>This disk has %1 free; the first backup needs about %2</source>
        <translation>Dieses Laufwerk hat %1 frei; das erste Backup braucht etwa %2</translation>
    </message>
    <message>
        <source>The destination may be too small</source>
        <translation>Das Ziel ist vielleicht zu klein</translation>
    </message>
    <message>
        <source>%1. The backup fails once the disk is full; leave folders out or choose a larger disk.</source>
        <translation>%1. Das Backup schlägt fehl, sobald das Laufwerk voll ist; lassen Sie Ordner aus oder wählen Sie ein größeres Laufwerk.</translation>
    </message>
    <message>
        <source>Choose Another</source>
        <translation>Anderes wählen</translation>
    </message>
    <message>
        <source>Use Anyway</source>
        <translation>Trotzdem verwenden</translation>
    </message>
    <message>
        <source>What is left out could not be read</source>
        <translation>Was ausgelassen wird, konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Not left out</source>
        <translation>Nicht ausgelassen</translation>
    </message>
    <message>
        <source>Not backed up again</source>
        <translation>Nicht wieder gesichert</translation>
    </message>
    <message>
        <source>A folder cannot be added</source>
        <translation>Ein Ordner kann nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>Not removed</source>
        <translation>Nicht entfernt</translation>
    </message>
    <message>
        <source>The preset could not be changed</source>
        <translation>Die Vorgabe konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>What is backed up could not be read</source>
        <translation>Was gesichert wird, konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Folders backed up</source>
        <translation>Gesicherte Ordner</translation>
    </message>
    <message>
        <source>&amp;Add Folder...</source>
        <translation>Ordner &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>No longer back up the chosen folders</source>
        <translation>Die ausgewählten Ordner nicht mehr sichern</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>Ausgelassen</translation>
    </message>
    <message>
        <source>Add &amp;Folders...</source>
        <translation>&amp;Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>Add F&amp;iles...</source>
        <translation>&amp;Dateien hinzufügen...</translation>
    </message>
    <message>
        <source>R&amp;emove</source>
        <translation>Ent&amp;fernen</translation>
    </message>
    <message>
        <source>Back up the chosen items again</source>
        <translation>Die ausgewählten Einträge wieder sichern</translation>
    </message>
</context>
<context>
    <name>FilesPreset</name>
    <message>
        <source>Caches and trash</source>
        <translation>Caches und Papierkorb</translation>
    </message>
    <message>
        <source>~/.cache, $XDG_CACHE_HOME, the trash, folders tagged with a CACHEDIR.TAG</source>
        <translation>~/.cache, $XDG_CACHE_HOME, der Papierkorb, Ordner mit einer CACHEDIR.TAG</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>the Downloads folder (XDG_DOWNLOAD_DIR, else ~/Downloads)</source>
        <translation>der Ordner „Downloads“ (XDG_DOWNLOAD_DIR, sonst ~/Downloads)</translation>
    </message>
    <message>
        <source>Virtual machines and containers</source>
        <translation>Virtuelle Maschinen und Container</translation>
    </message>
    <message>
        <source>~/.local/share/containers, docker, libvirt, gnome-boxes, ~/VirtualBox VMs, ~/.vagrant.d/boxes</source>
        <translation>~/.local/share/containers, docker, libvirt, gnome-boxes, ~/VirtualBox VMs, ~/.vagrant.d/boxes</translation>
    </message>
    <message>
        <source>Build output and dependency folders</source>
        <translation>Build-Ergebnisse und Abhängigkeitsordner</translation>
    </message>
    <message>
        <source>folders tagged with a CACHEDIR.TAG, node_modules, __pycache__, target beside a Cargo.toml, Python environments (pyvenv.cfg)</source>
        <translation>Ordner mit einer CACHEDIR.TAG, node_modules, __pycache__, target neben einer Cargo.toml, Python-Umgebungen (pyvenv.cfg)</translation>
    </message>
</context>
<context>
    <name>FirstRun</name>
    <message>
        <source>Welcome to Brindlewick!</source>
        <translation>Willkommen bei Brindlewick!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Downloading the helper script…</source>
        <translation>Das Hilfsskript wird geladen…</translation>
    </message>
    <message>
        <source>Install the Script</source>
        <translation>Skript installieren</translation>
    </message>
    <message>
        <source>Skip Installation</source>
        <translation>Installation überspringen</translation>
    </message>
    <message>
        <source>Do not remind me again!</source>
        <translation>Nicht mehr erinnern!</translation>
    </message>
    <message>
        <source>Helper Script Installation Instructions</source>
        <translation>Anleitung zur Installation des Hilfsskripts</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Install the Helper Script</source>
        <translation>Hilfsskript installieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>In order to install the Script Brindlewick must be restarted.

Therefore after clicking the OK Button Brindlewick will quit.

Please start it again manually after that and follow the Instructions.
</source>
        <translation>Um das Skript zu installieren, muss Brindlewick neu gestartet werden.

Deshalb beendet sich Brindlewick, nachdem Sie auf OK geklickt haben.

Bitte starten Sie es danach von Hand wieder und folgen Sie der Anleitung.
</translation>
    </message>
    <message>
        <source>Setup not Successful!</source>
        <translation>Einrichtung nicht erfolgreich!</translation>
    </message>
    <message>
        <source>Please restart your Mac and try again.

If this Error keeps reoccuring please do not hesitate to contact the Developer at </source>
        <translation>Bitte starten Sie Ihren Mac neu und versuchen Sie es noch einmal.

Wenn dieser Fehler immer wieder auftritt, wenden Sie sich bitte an den Entwickler unter </translation>
    </message>
    <message>
        <source>Setup Successful!</source>
        <translation>Einrichtung erfolgreich!</translation>
    </message>
    <message>
        <source>Brindlewick will now quit. Just start it again and everything will be set up.</source>
        <translation>Brindlewick beendet sich jetzt. Starten Sie es einfach wieder, dann ist alles eingerichtet.</translation>
    </message>
</context>
<context>
    <name>FirstRunTexts</name>
    <message>
        <source>Brindlewick makes its backups with its bundled restic-based engine, and the engine was not found at:</source>
        <translation>Brindlewick macht seine Backups mit seiner mitgelieferten Engine auf Basis von restic, und diese Engine wurde hier nicht gefunden:</translation>
    </message>
    <message>
        <source>It comes with the Brindlewick package: installing the package again puts it back. Choose &quot;Install the Script&quot; for step-by-step instructions. A helper can also be downloaded here; it is checked against a fingerprint built into Brindlewick and installed only if it matches. Until the engine is found, backups have to be started by hand.</source>
        <translation>Sie gehört zum Paket von Brindlewick: Wenn Sie das Paket erneut installieren, ist sie wieder da. Wählen Sie „Skript installieren“ für eine Schritt-für-Schritt-Anleitung. Ein Hilfsprogramm kann auch hier geladen werden; es wird mit einem in Brindlewick eingebauten Fingerabdruck geprüft und nur installiert, wenn er passt. Bis die Engine gefunden ist, müssen Backups von Hand gestartet werden.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Please turn off the system&apos;s own automatic backups.&lt;/b&gt; Otherwise both schedules start backups and Brindlewick&apos;s rules have little effect. On macOS, open System Settings, General, Time Machine and set &quot;Back up frequency&quot; to Manually. Keep your backup disk selected: Brindlewick only starts the backups, it does not choose where they go. If macOS refuses a backup command, allow Brindlewick in System Settings, Privacy &amp;amp; Security, Full Disk Access.</source>
        <translation>&lt;b&gt;Bitte schalten Sie die automatischen Backups des Systems ab.&lt;/b&gt; Sonst starten beide Zeitpläne Backups, und Brindlewicks Regeln bewirken wenig. Öffnen Sie unter macOS „Systemeinstellungen“, „Allgemein“, „Time Machine“ und stellen Sie „Backup-Häufigkeit“ auf „Manuell“. Lassen Sie Ihr Backup-Laufwerk ausgewählt: Brindlewick startet die Backups nur, es wählt nicht, wohin sie gehen. Lehnt macOS einen Backup-Befehl ab, erlauben Sie Brindlewick unter „Systemeinstellungen“, „Datenschutz &amp;amp; Sicherheit“, „Festplattenvollzugriff“.</translation>
    </message>
    <message>
        <source>Brindlewick starts and watches backups through Time Machine&apos;s tmutil command-line tool, which is part of macOS, and no tmutil was found at:</source>
        <translation>Brindlewick startet und überwacht Backups über das Befehlszeilenprogramm tmutil von Time Machine, das zu macOS gehört, und hier wurde kein tmutil gefunden:</translation>
    </message>
    <message>
        <source>The tool cannot be installed separately: it comes with macOS, on the system&apos;s read-only volume. If this copy of Brindlewick was built to look for it elsewhere, install a copy built for /usr/bin/tmutil. If the tool is missing from the system, reinstalling macOS from Recovery puts it back. Choose &quot;Install the Script&quot; for these steps in detail. Until the tool is found, backups have to be started by hand in Time Machine.</source>
        <translation>Das Programm lässt sich nicht einzeln installieren: Es gehört zu macOS, auf dem schreibgeschützten Volume des Systems. Wurde diese Kopie von Brindlewick gebaut, um es anderswo zu suchen, installieren Sie eine für /usr/bin/tmutil gebaute Kopie. Fehlt das Programm im System, bringt eine Neuinstallation von macOS aus der Wiederherstellung es zurück. Wählen Sie „Skript installieren“ für diese Schritte im Einzelnen. Bis das Programm gefunden ist, müssen Backups in Time Machine von Hand gestartet werden.</translation>
    </message>
    <message>
        <source>&lt;p&gt;To let Brindlewick use Time Machine&apos;s tool:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Click OK. Brindlewick opens the instructions page in your web browser and quits.&lt;/li&gt;&lt;li&gt;Check in Terminal that the tool answers: &lt;code&gt;/usr/bin/tmutil version&lt;/code&gt;. If it is missing, reinstall macOS from Recovery; nothing else can put it back.&lt;/li&gt;&lt;li&gt;If the path shown below is not &lt;code&gt;/usr/bin/tmutil&lt;/code&gt;, install a copy of Brindlewick built for that path.&lt;/li&gt;&lt;li&gt;Allow Brindlewick in System Settings, Privacy &amp;amp; Security, Full Disk Access, which some of the tool&apos;s commands need.&lt;/li&gt;&lt;li&gt;Start Brindlewick again; it finds the tool and finishes setting up.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;So kann Brindlewick das Programm von Time Machine verwenden:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Klicken Sie auf OK. Brindlewick öffnet die Anleitung in Ihrem Webbrowser und beendet sich.&lt;/li&gt;&lt;li&gt;Prüfen Sie im Terminal, ob das Programm antwortet: &lt;code&gt;/usr/bin/tmutil version&lt;/code&gt;. Fehlt es, installieren Sie macOS aus der Wiederherstellung neu; nichts anderes bringt es zurück.&lt;/li&gt;&lt;li&gt;Ist der unten gezeigte Pfad nicht &lt;code&gt;/usr/bin/tmutil&lt;/code&gt;, installieren Sie eine für diesen Pfad gebaute Kopie von Brindlewick.&lt;/li&gt;&lt;li&gt;Erlauben Sie Brindlewick unter „Systemeinstellungen“, „Datenschutz &amp;amp; Sicherheit“, „Festplattenvollzugriff“, den einige Befehle des Programms brauchen.&lt;/li&gt;&lt;li&gt;Starten Sie Brindlewick wieder; es findet das Programm und schließt die Einrichtung ab.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Backups are made by Brindlewick&apos;s own engine,&lt;/b&gt; brindlewick-tmutil, which backs up your home folder with restic to a folder (on a backup disk, for example) or to a restic repository on a server. Choose where the backups go with &lt;b&gt;Choose Destination...&lt;/b&gt; in the Info pane of Brindlewick&apos;s Settings. If another backup program also runs on a schedule, turn its schedule off so that Brindlewick&apos;s rules decide.</source>
        <translation>&lt;b&gt;Die Backups macht Brindlewicks eigene Engine,&lt;/b&gt; brindlewick-tmutil, die Ihren persönlichen Ordner mit restic in einen Ordner (zum Beispiel auf einem Backup-Laufwerk) oder in ein restic-Repository auf einem Server sichert. Wählen Sie mit &lt;b&gt;Ziel wählen...&lt;/b&gt; im Bereich „Info“ der Einstellungen von Brindlewick, wohin die Backups gehen. Läuft ein anderes Backup-Programm ebenfalls nach Zeitplan, schalten Sie dessen Zeitplan ab, damit Brindlewicks Regeln entscheiden.</translation>
    </message>
    <message>
        <source>&lt;p&gt;To put the backup engine in place:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Click OK. Brindlewick opens the instructions page in your web browser and quits.&lt;/li&gt;&lt;li&gt;Install the Brindlewick package again, for example in a terminal with &lt;code&gt;sudo apt install --reinstall brindlewick&lt;/code&gt;; it puts the engine at the path shown below. (Built from its source folder, &lt;code&gt;scripts/build.sh&lt;/code&gt; makes it.)&lt;/li&gt;&lt;li&gt;Choose where the backups go: &lt;b&gt;Choose Destination...&lt;/b&gt; in the Info pane of Brindlewick&apos;s Settings.&lt;/li&gt;&lt;li&gt;Start Brindlewick again; it finds the engine and finishes setting up.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;So bringen Sie die Backup-Engine an ihren Platz:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Klicken Sie auf OK. Brindlewick öffnet die Anleitung in Ihrem Webbrowser und beendet sich.&lt;/li&gt;&lt;li&gt;Installieren Sie das Paket von Brindlewick erneut, zum Beispiel in einem Terminal mit &lt;code&gt;sudo apt install --reinstall brindlewick&lt;/code&gt;; es legt die Engine unter dem unten gezeigten Pfad ab. (Aus dem Quellordner gebaut, erzeugt &lt;code&gt;scripts/build.sh&lt;/code&gt; sie.)&lt;/li&gt;&lt;li&gt;Wählen Sie, wohin die Backups gehen: &lt;b&gt;Ziel wählen...&lt;/b&gt; im Bereich „Info“ der Einstellungen von Brindlewick.&lt;/li&gt;&lt;li&gt;Starten Sie Brindlewick wieder; es findet die Engine und schließt die Einrichtung ab.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
</context>
<context>
    <name>HWAppDelegate</name>
    <message>
        <source>Start at Login?</source>
        <translation>Beim Anmelden starten?</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Do NOT start at Login</source>
        <translation>NICHT beim Anmelden starten</translation>
    </message>
    <message>
        <source>Brindlewick is not set up to start at every Login.

Would you like to change that?
(You can always change this behavior in the Preferences of Brindlewick)</source>
        <translation>Brindlewick ist nicht so eingerichtet, dass es bei jeder Anmeldung startet.

Möchten Sie das ändern?
(Sie können dies jederzeit in den Einstellungen von Brindlewick ändern)</translation>
    </message>
</context>
<context>
    <name>HealthLine</name>
    <message>
        <source>Last backup failed: </source>
        <translation>Letztes Backup fehlgeschlagen: </translation>
    </message>
    <message>
        <source>No backup for %1</source>
        <translation>Seit %1 kein Backup</translation>
    </message>
    <message>
        <source>Last backup finished with unreadable files</source>
        <translation>Letztes Backup mit unlesbaren Dateien beendet</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>Details: %1</translation>
    </message>
</context>
<context>
    <name>HelperDownload</name>
    <message>
        <source>The helper script is larger than the %1 bytes this copy of Brindlewick accepts.</source>
        <translation>Das Hilfsskript ist größer als die %1 Byte, die diese Kopie von Brindlewick annimmt.</translation>
    </message>
    <message numerus="yes">
        <source>The helper script did not arrive within %n second(s).</source>
        <translation>
            <numerusform>Das Hilfsskript ist nicht innerhalb von %n Sekunde angekommen.</numerusform>
            <numerusform>Das Hilfsskript ist nicht innerhalb von %n Sekunden angekommen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The helper script may only be downloaded from an address starting with %1://.</source>
        <translation>Das Hilfsskript darf nur von einer Adresse geladen werden, die mit %1:// beginnt.</translation>
    </message>
    <message>
        <source>This copy of Brindlewick was built without a valid SHA-256 digest of the helper script, so a downloaded script cannot be verified.</source>
        <translation>Diese Kopie von Brindlewick wurde ohne gültige SHA-256-Prüfsumme des Hilfsskripts gebaut, daher kann ein geladenes Skript nicht geprüft werden.</translation>
    </message>
    <message>
        <source>The helper script cannot be written into the folder %1: %2</source>
        <translation>Das Hilfsskript kann nicht in den Ordner %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The helper script cannot be written to %1: %2</source>
        <translation>Das Hilfsskript kann nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The helper script cannot be downloaded: the download program %1 cannot be started (%2).</source>
        <translation>Das Hilfsskript kann nicht geladen werden: Das Download-Programm %1 lässt sich nicht starten (%2).</translation>
    </message>
    <message>
        <source>The downloaded helper script does not match the SHA-256 digest this copy of Brindlewick was built with, so it was not installed.</source>
        <translation>Das geladene Hilfsskript passt nicht zur SHA-256-Prüfsumme, mit der diese Kopie von Brindlewick gebaut wurde, und wurde daher nicht installiert.</translation>
    </message>
    <message>
        <source>The download program %1 ended unexpectedly.</source>
        <translation>Das Download-Programm %1 wurde unerwartet beendet.</translation>
    </message>
    <message>
        <source>The download program %1 ended with status %2.</source>
        <translation>Das Download-Programm %1 endete mit dem Status %2.</translation>
    </message>
    <message>
        <source>The helper script cannot be moved to %1: %2</source>
        <translation>Das Hilfsskript kann nicht nach %1 verschoben werden: %2</translation>
    </message>
</context>
<context>
    <name>KeepingPanel</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Every %1 days</source>
        <translation>Alle %1 Tage</translation>
    </message>
    <message>
        <source>Until the disk is full</source>
        <translation>Bis das Laufwerk voll ist</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 Jahr</translation>
    </message>
    <message>
        <source>6 months</source>
        <translation>6 Monate</translation>
    </message>
    <message>
        <source>3 months</source>
        <translation>3 Monate</translation>
    </message>
    <message>
        <source>How long backups are kept could not be changed</source>
        <translation>Wie lange Backups aufbewahrt werden, konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week for at most 1 year.</source>
        <translation>Jedes Backup der letzten 24 Stunden wird aufbewahrt, dann eines pro Tag für einen Monat, dann eines pro Woche für höchstens 1 Jahr.</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week for at most 6 months.</source>
        <translation>Jedes Backup der letzten 24 Stunden wird aufbewahrt, dann eines pro Tag für einen Monat, dann eines pro Woche für höchstens 6 Monate.</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week for at most 3 months.</source>
        <translation>Jedes Backup der letzten 24 Stunden wird aufbewahrt, dann eines pro Tag für einen Monat, dann eines pro Woche für höchstens 3 Monate.</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week until the disk is full.</source>
        <translation>Jedes Backup der letzten 24 Stunden wird aufbewahrt, dann eines pro Tag für einen Monat, dann eines pro Woche, bis das Laufwerk voll ist.</translation>
    </message>
    <message>
        <source>Not checked yet.</source>
        <translation>Noch nicht geprüft.</translation>
    </message>
    <message>
        <source>Not checked: checking is off.</source>
        <translation>Nicht geprüft: Die Prüfung ist aus.</translation>
    </message>
    <message>
        <source>Last check failed: %1</source>
        <translation>Letzte Prüfung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Last check failed: %1; %2</source>
        <translation>Letzte Prüfung fehlgeschlagen: %1; %2</translation>
    </message>
    <message>
        <source>Last checked: %1</source>
        <translation>Zuletzt geprüft: %1</translation>
    </message>
    <message>
        <source>; all data read since %1</source>
        <translation>; alle Daten seit %1 gelesen</translation>
    </message>
    <message>
        <source>; %1 of %2 parts of the data read so far</source>
        <translation>; bisher %1 von %2 Teilen der Daten gelesen</translation>
    </message>
    <message>
        <source> (checking is now off)</source>
        <translation> (die Prüfung ist jetzt aus)</translation>
    </message>
</context>
<context>
    <name>LoginItems</name>
    <message>
        <source>Brindlewick starts at login once you allow it in System Settings, General, Login Items.</source>
        <translation>Brindlewick startet beim Anmelden, sobald Sie es unter „Systemeinstellungen“, „Allgemein“, „Anmeldeobjekte“ erlauben.</translation>
    </message>
    <message>
        <source>The system did not say whether Brindlewick starts at login.</source>
        <translation>Das System hat nicht mitgeteilt, ob Brindlewick beim Anmelden startet.</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>Show Details</source>
        <translation>Details zeigen</translation>
    </message>
</context>
<context>
    <name>OverdueDaysPopUp</name>
    <message>
        <source>1 Day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>%1 Days</source>
        <translation>%1 Tage</translation>
    </message>
</context>
<context>
    <name>PasswordEntryDialog</name>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>The password of the backups was changed elsewhere, so this computer&apos;s copy no longer opens them. Type the current password; it is checked against the backups before it replaces the old one.</source>
        <translation>Das Passwort der Backups wurde anderswo geändert, daher öffnet die Kopie auf diesem Computer sie nicht mehr. Geben Sie das aktuelle Passwort ein; es wird an den Backups geprüft, bevor es das alte ersetzt.</translation>
    </message>
    <message>
        <source>The password of the backups on &quot;%1&quot; was changed elsewhere, so this computer&apos;s copy no longer opens them. Type the current password; it is checked against the backups before it replaces the old one.</source>
        <translation>Das Passwort der Backups auf „%1“ wurde anderswo geändert, daher öffnet die Kopie auf diesem Computer sie nicht mehr. Geben Sie das aktuelle Passwort ein; es wird an den Backups geprüft, bevor es das alte ersetzt.</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Passwort</translation>
    </message>
    <message>
        <source>Sho&amp;w password</source>
        <translation>Passwort an&amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Check and Store</source>
        <translation>Prüfen und &amp;speichern</translation>
    </message>
    <message>
        <source>Type the password of the backups.</source>
        <translation>Geben Sie das Passwort der Backups ein.</translation>
    </message>
    <message>
        <source>The password must not begin or end with a blank.</source>
        <translation>Das Passwort darf nicht mit einem Leerzeichen beginnen oder enden.</translation>
    </message>
    <message>
        <source>The password contains a line break.</source>
        <translation>Das Passwort enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>Checking the password against the backups...</source>
        <translation>Das Passwort wird an den Backups geprüft...</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Cancelled; the stored password was not changed.</source>
        <translation>Abgebrochen; das gespeicherte Passwort wurde nicht geändert.</translation>
    </message>
    <message>
        <source>That is not the password of these backups. Check it and try again; nothing was changed.</source>
        <translation>Das ist nicht das Passwort dieser Backups. Prüfen Sie es und versuchen Sie es noch einmal; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The password could not be stored (the tool %1).</source>
        <translation>Das Passwort konnte nicht gespeichert werden (das Programm %1).</translation>
    </message>
    <message>
        <source>%1 could not be run: %2</source>
        <translation>%1 konnte nicht ausgeführt werden: %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>A folder named “%1” is already in “%2”.</source>
        <translation>In „%2“ gibt es schon einen Ordner namens „%1“.</translation>
    </message>
    <message>
        <source>A file named “%1” is already in “%2”.</source>
        <translation>In „%2“ gibt es schon eine Datei namens „%1“.</translation>
    </message>
    <message>
        <source>Keep both, replace the current one (it goes to the trash), or skip this item?</source>
        <translation>Beide behalten, das vorhandene ersetzen (es kommt in den Papierkorb) oder dieses Objekt überspringen?</translation>
    </message>
    <message>
        <source>Do this for all items</source>
        <translation>Für alle Objekte so verfahren</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>First appears</source>
        <translation>Erstmals vorhanden</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>Gone</source>
        <translation>Verschwunden</translation>
    </message>
    <message>
        <source>Back again</source>
        <translation>Wieder da</translation>
    </message>
    <message>
        <source>Not there</source>
        <translation>Nicht vorhanden</translation>
    </message>
    <message>
        <source>This folder is not in that backup.</source>
        <translation>Dieser Ordner ist nicht in diesem Backup.</translation>
    </message>
</context>
<context>
    <name>RestoreQueue</name>
    <message>
        <source>%1 could not be moved to the trash, so it was not replaced.</source>
        <translation>%1 konnte nicht in den Papierkorb verschoben werden und wurde daher nicht ersetzt.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>SequentialTool</name>
    <message>
        <source>The backup tool could not be started.</source>
        <translation>Das Backup-Programm konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The backup tool did not answer in time.</source>
        <translation>Das Backup-Programm hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The backup tool ended with code %1.</source>
        <translation>Das Backup-Programm endete mit dem Code %1.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Brindlewick Preferences</source>
        <translation>Brindlewick-Einstellungen</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Back up every:</source>
        <translation>Backup alle:</translation>
    </message>
    <message>
        <source>Combined with idle time by:</source>
        <translation>Mit der Inaktivität verknüpft durch:</translation>
    </message>
    <message>
        <source>and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>or</source>
        <translation>oder</translation>
    </message>
    <message>
        <source>When idle for at least:</source>
        <translation>Bei Inaktivität von mindestens:</translation>
    </message>
    <message>
        <source>Also back up at:</source>
        <translation>Außerdem sichern um:</translation>
    </message>
    <message>
        <source>Remind me after no backup for:</source>
        <translation>Erinnern, wenn kein Backup seit:</translation>
    </message>
    <message>
        <source>Last backup:</source>
        <translation>Letztes Backup:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Keep weekly backups:</source>
        <translation>Wöchentliche Backups aufbewahren:</translation>
    </message>
    <message>
        <source>Check the backups:</source>
        <translation>Backups prüfen:</translation>
    </message>
    <message>
        <source>Start Brindlewick at login</source>
        <translation>Brindlewick beim Anmelden starten</translation>
    </message>
    <message>
        <source>Catch up backups missed while asleep or not running</source>
        <translation>Verpasste Backups nachholen (im Ruhezustand oder während Brindlewick nicht lief)</translation>
    </message>
    <message>
        <source>Wait for mains power</source>
        <translation>Auf Netzstrom warten</translation>
    </message>
    <message>
        <source>Wait for an unmetered network (network destinations only)</source>
        <translation>Auf ein Netz ohne Volumenbegrenzung warten (nur Netzwerkziele)</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Backup Destination Info</source>
        <translation>Backup-Ziel</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Identifier:</source>
        <translation>Kennung:</translation>
    </message>
    <message>
        <source>Where:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>Free space:</source>
        <translation>Freier Platz:</translation>
    </message>
    <message>
        <source>Used by backups:</source>
        <translation>Von Backups belegt:</translation>
    </message>
    <message>
        <source>Oldest backup:</source>
        <translation>Ältestes Backup:</translation>
    </message>
    <message>
        <source>Latest backup:</source>
        <translation>Neuestes Backup:</translation>
    </message>
    <message>
        <source>Last Backup</source>
        <translation>Letztes Backup</translation>
    </message>
    <message>
        <source>Files copied:</source>
        <translation>Kopierte Dateien:</translation>
    </message>
    <message>
        <source>Data copied:</source>
        <translation>Kopierte Daten:</translation>
    </message>
    <message>
        <source>All Backups</source>
        <translation>Alle Backups</translation>
    </message>
    <message>
        <source>Kept and Checked</source>
        <translation>Aufbewahrt und geprüft</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>&lt;b&gt;Brindlewick&lt;/b&gt;</source>
        <translation>&lt;b&gt;Brindlewick&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Decides when your backups run, and starts them.</source>
        <translation>Legt fest, wann Ihre Backups laufen, und startet sie.</translation>
    </message>
    <message>
        <source>&amp;Restore Defaults</source>
        <translation>&amp;Standard wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Back Up Now</source>
        <translation>&amp;Jetzt sichern</translation>
    </message>
    <message>
        <source>Last result:</source>
        <translation>Letztes Ergebnis:</translation>
    </message>
    <message>
        <source>Product Pa&amp;ge</source>
        <translation>Produkt&amp;seite</translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation>&amp;Dokumentation</translation>
    </message>
    <message>
        <source>&amp;Install Helper Script…</source>
        <translation>Hilfsskript &amp;installieren…</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>%1 Weeks</source>
        <translation>%1 Wochen</translation>
    </message>
    <message>
        <source>1 Week</source>
        <translation>1 Woche</translation>
    </message>
    <message>
        <source>%1 Days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>%1 Hours</source>
        <translation>%1 Stunden</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>%1 Minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>2 Minutes</source>
        <translation>2 Minuten</translation>
    </message>
    <message>
        <source>3 Minutes</source>
        <translation>3 Minuten</translation>
    </message>
    <message>
        <source>Last Backup Destination Info</source>
        <translation>Ziel des letzten Backups</translation>
    </message>
    <message>
        <source>Last Backup (%1)</source>
        <translation>Letztes Backup (%1)</translation>
    </message>
    <message>
        <source>An hour of the day for a backup, besides the interval</source>
        <translation>Eine Uhrzeit für ein Backup, zusätzlich zum Intervall</translation>
    </message>
    <message>
        <source>A second hour of the day for a backup, besides the interval</source>
        <translation>Eine zweite Uhrzeit für ein Backup, zusätzlich zum Intervall</translation>
    </message>
    <message>
        <source>And: the computer must also have been idle that long. Or: either one starts a backup.</source>
        <translation>Und: Der Computer muss außerdem so lange unbenutzt gewesen sein. Oder: Jede der beiden Bedingungen startet ein Backup.</translation>
    </message>
    <message>
        <source>How long nobody has used the keyboard or the mouse</source>
        <translation>Wie lange niemand Tastatur oder Maus benutzt hat</translation>
    </message>
    <message>
        <source>A reminder shows once no backup was made for this many days</source>
        <translation>Eine Erinnerung erscheint, wenn so viele Tage lang kein Backup erstellt wurde</translation>
    </message>
    <message>
        <source>Sets the schedule, its conditions and the reminder back to their defaults; start at login, the last backup and the statistics stay</source>
        <translation>Setzt den Zeitplan, seine Bedingungen und die Erinnerung auf die Standardwerte zurück; der Start beim Anmelden, das letzte Backup und die Statistik bleiben erhalten</translation>
    </message>
    <message>
        <source>Starts a backup now, whatever the schedule</source>
        <translation>Startet jetzt ein Backup, unabhängig vom Zeitplan</translation>
    </message>
    <message>
        <source>Last backup</source>
        <translation>Letztes Backup</translation>
    </message>
    <message>
        <source>All backups</source>
        <translation>Alle Backups</translation>
    </message>
    <message>
        <source>Kind of destination</source>
        <translation>Art des Ziels</translation>
    </message>
    <message>
        <source>Opens the product&apos;s web page</source>
        <translation>Öffnet die Webseite des Produkts</translation>
    </message>
    <message>
        <source>Opens the documentation</source>
        <translation>Öffnet die Dokumentation</translation>
    </message>
    <message>
        <source>Shows how to install the command-line tool that makes the backups</source>
        <translation>Zeigt, wie das Befehlszeilenprogramm installiert wird, das die Backups erstellt</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Completed, some files could not be read</source>
        <translation>Abgeschlossen, einige Dateien konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Waiting for its disk</source>
        <translation>Wartet auf sein Laufwerk</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Local</source>
        <extracomment>The kind of a backup destination: a disk or folder of this computer.</extracomment>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>Network</source>
        <extracomment>The kind of a backup destination: a server on the network.</extracomment>
        <translation>Netzwerk</translation>
    </message>
</context>
<context>
    <name>StandInBackupCatalog</name>
    <message>
        <source>The backup tool could not be started.</source>
        <translation>Das Backup-Programm konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The backup tool failed.</source>
        <translation>Das Backup-Programm ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The list of backups could not be read.</source>
        <translation>Die Liste der Backups konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>StartAtLogin</name>
    <message>
        <source>An error ocurred</source>
        <translation>Ein Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn&apos;t add Helper App to launch at login item list.</source>
        <translation>Das Hilfsprogramm konnte nicht zu den Anmeldeobjekten hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove Helper App from launch at login item list.</source>
        <translation>Das Hilfsprogramm konnte nicht aus den Anmeldeobjekten entfernt werden.</translation>
    </message>
</context>
<context>
    <name>StartConditions</name>
    <message>
        <source>Next Backup: %1</source>
        <translation>Nächstes Backup: %1</translation>
    </message>
    <message>
        <source>waiting for mains power</source>
        <translation>wartet auf Netzstrom</translation>
    </message>
    <message>
        <source>waiting for an unmetered network</source>
        <translation>wartet auf ein Netz ohne Volumenbegrenzung</translation>
    </message>
</context>
<context>
    <name>StatusLines</name>
    <message>
        <source>Starting Backup ...</source>
        <translation>Backup wird gestartet ...</translation>
    </message>
    <message>
        <source>Finishing ...</source>
        <translation>Wird abgeschlossen ...</translation>
    </message>
    <message>
        <source>Cleaning Up ...</source>
        <translation>Wird aufgeräumt ...</translation>
    </message>
    <message>
        <source>Checking Backups ...</source>
        <translation>Backups werden geprüft ...</translation>
    </message>
    <message>
        <source>Mounting Backup Volume ...</source>
        <translation>Backup-Volume wird eingehängt ...</translation>
    </message>
    <message>
        <source>Copying Data ...</source>
        <translation>Daten werden kopiert ...</translation>
    </message>
    <message>
        <source>Progress: %1 %</source>
        <translation>Fortschritt: %1 %</translation>
    </message>
    <message>
        <source>Files Copied: %1 of %2</source>
        <translation>Kopierte Dateien: %1 von %2</translation>
    </message>
    <message>
        <source>Data Copied: %1 of %2</source>
        <translation>Kopierte Daten: %1 von %2</translation>
    </message>
    <message>
        <source>Time Remaining: %1 Seconds</source>
        <translation>Verbleibende Zeit: %1 Sekunden</translation>
    </message>
    <message>
        <source>Files Copied: %1</source>
        <translation>Kopierte Dateien: %1</translation>
    </message>
    <message>
        <source>Data Copied: %1</source>
        <translation>Kopierte Daten: %1</translation>
    </message>
    <message>
        <source>Backup under way ...</source>
        <translation>Backup läuft ...</translation>
    </message>
    <message>
        <source>%1 ...</source>
        <translation>%1 ...</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Create Backup now</source>
        <translation>Backup jetzt erstellen</translation>
    </message>
    <message>
        <source>Cancel currently running Backup</source>
        <translation>Laufendes Backup abbrechen</translation>
    </message>
    <message>
        <source>Backup stopping...</source>
        <translation>Backup wird gestoppt...</translation>
    </message>
    <message>
        <source>Browse Backups...</source>
        <translation>Backups durchsuchen...</translation>
    </message>
    <message>
        <source>Open Time Machine</source>
        <translation>Time Machine öffnen</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Quit Brindlewick</source>
        <translation>Brindlewick beenden</translation>
    </message>
    <message>
        <source>No Backup running</source>
        <translation>Kein Backup aktiv</translation>
    </message>
    <message>
        <source>Last Backup initiated: %1</source>
        <translation>Letztes Backup gestartet: %1</translation>
    </message>
</context>
<context>
    <name>TimeMachineSystem</name>
    <message>
        <source>Brindlewick decides when your backups run and starts them for you. It counts down the backup interval you choose, can wait until you have left the computer idle for a while, and can back up at up to two fixed hours of the day. The status menu shows what the backup engine is doing and when the next backup is planned.</source>
        <translation>Brindlewick legt fest, wann Ihre Backups laufen, und startet sie für Sie. Es zählt das gewählte Backup-Intervall herunter, kann warten, bis Sie den Computer eine Weile nicht benutzt haben, und kann zu bis zu zwei festen Uhrzeiten am Tag sichern. Das Statusmenü zeigt, was die Backup-Engine gerade tut und wann das nächste Backup geplant ist.</translation>
    </message>
    <message>
        <source>You can change the schedule at any time in Brindlewick&apos;s Settings, from its status menu.</source>
        <translation>Sie können den Zeitplan jederzeit in den Einstellungen von Brindlewick ändern, erreichbar über das Statusmenü.</translation>
    </message>
</context>
<context>
    <name>TimelineStrip</name>
    <message>
        <source>Timeline</source>
        <translation>Zeitleiste</translation>
    </message>
</context>
<context>
    <name>ToolFailure</name>
    <message>
        <source>was stopped by signal %1</source>
        <translation>wurde durch Signal %1 beendet</translation>
    </message>
    <message>
        <source>ended with code %1</source>
        <translation>endete mit Code %1</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Next Backup: </source>
        <extracomment>The start of the menu&apos;s next-backup line, as the scheduler words it.</extracomment>
        <translation>Nächstes Backup: </translation>
    </message>
    <message>
        <source>waiting </source>
        <extracomment>The start of a wait in the menu&apos;s next-backup line (&quot;waiting for mains power&quot;).</extracomment>
        <translation>wartet </translation>
    </message>
    <message>
        <source>Backing up: %1 %</source>
        <translation>Backup läuft: %1 %</translation>
    </message>
    <message>
        <source>Backing up</source>
        <translation>Backup läuft</translation>
    </message>
    <message>
        <source>Backup stopping...</source>
        <translation>Backup wird gestoppt...</translation>
    </message>
    <message>
        <source>Last backup: %1</source>
        <translation>Letztes Backup: %1</translation>
    </message>
    <message>
        <source>No backup yet</source>
        <translation>Noch kein Backup</translation>
    </message>
</context>
<context>
    <name>VersionsDialog</name>
    <message>
        <source>Versions of %1</source>
        <translation>Versionen von %1</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Geändert am</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in Backup</source>
        <translation>Im Backup zeigen</translation>
    </message>
    <message>
        <source>Open this version</source>
        <translation>Diese Version öffnen</translation>
    </message>
    <message>
        <source>Reading the versions...</source>
        <translation>Versionen werden gelesen...</translation>
    </message>
    <message>
        <source>Every backup, newest first; the changes are in bold.</source>
        <translation>Jedes Backup, das neueste zuerst; die Änderungen sind fett.</translation>
    </message>
</context>
</TS>
