<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
        <translation>tmutil n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>The backups could not be listed.</source>
        <translation>Les sauvegardes n&apos;ont pas pu être listées.</translation>
    </message>
    <message>
        <source>Cannot write in %1; nothing was restored.</source>
        <translation>Impossible d&apos;écrire dans %1 ; rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>The restore failed.</source>
        <translation>La restauration a échoué.</translation>
    </message>
    <message>
        <source>%1 exists; nothing was restored over it.</source>
        <translation>%1 existe déjà ; rien n&apos;a été restauré par-dessus.</translation>
    </message>
    <message>
        <source>The restored copy could not be moved to %1.</source>
        <translation>La copie restaurée n&apos;a pas pu être déplacée vers %1.</translation>
    </message>
</context>
<context>
    <name>AskScript</name>
    <message>
        <source>Download and Install the Helper</source>
        <translation>Télécharger et installer l&apos;assistant</translation>
    </message>
</context>
<context>
    <name>BackupBrowser</name>
    <message>
        <source>No backup destination is set up</source>
        <translation>Aucune destination de sauvegarde n&apos;est configurée</translation>
    </message>
    <message>
        <source>Choose where the backups go. Once a backup has been made, its files can be browsed and restored here.</source>
        <translation>Choisissez où vont les sauvegardes. Une fois une sauvegarde faite, ses fichiers peuvent être parcourus et restaurés ici.</translation>
    </message>
    <message>
        <source>Choose Destination...</source>
        <translation>Choisir la destination...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>BackupCommands</name>
    <message>
        <source>Please start Backup now</source>
        <translation>Veuillez lancer une sauvegarde maintenant</translation>
    </message>
    <message>
        <source>I started a Backup</source>
        <translation>J&apos;ai lancé une sauvegarde</translation>
    </message>
    <message>
        <source>I want to skip this Backup</source>
        <translation>Je veux ignorer cette sauvegarde</translation>
    </message>
    <message>
        <source>Now is the time to start a Time Machine backup.

Therefore you can click on the Time Machine Icon in your Menu Bar and then hit the &quot;Start Backup Now&quot; Button.


If you want this to be handled by Brindlewick, please go to Brindlewick -&gt; Preferences -&gt; About -&gt; Install Helper Script
</source>
        <translation>C&apos;est le moment de lancer une sauvegarde Time Machine.

Cliquez pour cela sur l&apos;icône Time Machine dans la barre des menus, puis sur « Sauvegarder maintenant ».


Si vous voulez que Brindlewick s&apos;en charge, allez dans Brindlewick -&gt; Préférences -&gt; À propos -&gt; Installer le script d&apos;assistance
</translation>
    </message>
</context>
<context>
    <name>BackupFolderModel</name>
    <message>
        <source>Missing now</source>
        <translation>Absent maintenant</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
</context>
<context>
    <name>BackupHealth</name>
    <message>
        <source>1 day</source>
        <translation>1 jour</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 jours</translation>
    </message>
    <message>
        <source>1 file could not be read.</source>
        <translation>1 fichier n&apos;a pas pu être lu.</translation>
    </message>
    <message>
        <source>%1 files could not be read.</source>
        <translation>%1 fichiers n&apos;ont pas pu être lus.</translation>
    </message>
    <message>
        <source>Some files could not be read.</source>
        <translation>Certains fichiers n&apos;ont pas pu être lus.</translation>
    </message>
    <message>
        <source>The backup ended with an error.</source>
        <translation>La sauvegarde s&apos;est terminée par une erreur.</translation>
    </message>
    <message>
        <source>The check ended with an error.</source>
        <translation>La vérification s&apos;est terminée par une erreur.</translation>
    </message>
    <message>
        <source>Some backed-up data could not be read back: %1</source>
        <translation>Certaines données sauvegardées n&apos;ont pas pu être relues : %1</translation>
    </message>
    <message>
        <source>The backup tool %1 could not be run.</source>
        <translation>L&apos;outil de sauvegarde %1 n&apos;a pas pu être exécuté.</translation>
    </message>
    <message>
        <source>The backup tool did not answer and was ended.</source>
        <translation>L&apos;outil de sauvegarde n&apos;a pas répondu et a été arrêté.</translation>
    </message>
    <message>
        <source>The backup tool ended with exit status %1.</source>
        <translation>L&apos;outil de sauvegarde s&apos;est terminé avec le code de sortie %1.</translation>
    </message>
    <message>
        <source>A backup was due, but the backup tool %1 is missing.</source>
        <translation>Une sauvegarde était prévue, mais l&apos;outil de sauvegarde %1 est introuvable.</translation>
    </message>
    <message>
        <source>Backup failed</source>
        <translation>Échec de la sauvegarde</translation>
    </message>
    <message>
        <source>Backup check failed</source>
        <translation>Échec de la vérification des sauvegardes</translation>
    </message>
    <message>
        <source>Old backups deleted</source>
        <translation>Anciennes sauvegardes supprimées</translation>
    </message>
    <message>
        <source>Backup finished with unreadable files</source>
        <translation>Sauvegarde terminée avec des fichiers illisibles</translation>
    </message>
    <message>
        <source>Backup overdue</source>
        <translation>Sauvegarde en retard</translation>
    </message>
    <message>
        <source>No backup for %1.</source>
        <translation>Aucune sauvegarde depuis %1.</translation>
    </message>
    <message>
        <source>The backup from %1 was deleted to make room</source>
        <translation>La sauvegarde du %1 a été supprimée pour libérer de la place</translation>
    </message>
    <message>
        <source>Backups from %1 were deleted to make room</source>
        <translation>Des sauvegardes du %1 ont été supprimées pour libérer de la place</translation>
    </message>
    <message>
        <source>Backups from %1 to %2 were deleted to make room</source>
        <translation>Les sauvegardes du %1 au %2 ont été supprimées pour libérer de la place</translation>
    </message>
</context>
<context>
    <name>BackupScheduler</name>
    <message>
        <source>Next Backup: Automatic Backup not Active</source>
        <translation>Prochaine sauvegarde : sauvegarde automatique inactive</translation>
    </message>
    <message>
        <source>Next Backup: %1 (if Idle)</source>
        <translation>Prochaine sauvegarde : %1 (en cas d&apos;inactivité)</translation>
    </message>
    <message>
        <source>Next Backup: in less than one Minute</source>
        <translation>Prochaine sauvegarde : dans moins d&apos;une minute</translation>
    </message>
    <message>
        <source>Next Backup: %1</source>
        <translation>Prochaine sauvegarde : %1</translation>
    </message>
</context>
<context>
    <name>BackupsWindow</name>
    <message>
        <source>Backups</source>
        <translation>Sauvegardes</translation>
    </message>
    <message>
        <source>Restore To</source>
        <translation>Restaurer vers</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Enclosing Folder</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search by name</source>
        <translation>Rechercher par nom</translation>
    </message>
    <message>
        <source>Clear Search</source>
        <translation>Effacer la recherche</translation>
    </message>
    <message>
        <source>This Backup</source>
        <translation>Cette sauvegarde</translation>
    </message>
    <message>
        <source>All Backups</source>
        <translation>Toutes les sauvegardes</translation>
    </message>
    <message>
        <source>Search in</source>
        <translation>Rechercher dans</translation>
    </message>
    <message>
        <source>&amp;In:</source>
        <translation>&amp;Dans :</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>Stop Search</source>
        <translation>Arrêter la recherche</translation>
    </message>
    <message>
        <source>Backups by day</source>
        <translation>Sauvegardes par jour</translation>
    </message>
    <message>
        <source>Folder contents</source>
        <translation>Contenu du dossier</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Résultats de la recherche</translation>
    </message>
    <message>
        <source>Restore &amp;Missing Files</source>
        <translation>Restaurer les fichiers &amp;manquants</translation>
    </message>
    <message>
        <source>Show only the files that are in the backup but missing now</source>
        <translation>N&apos;afficher que les fichiers présents dans la sauvegarde mais absents maintenant</translation>
    </message>
    <message>
        <source>&amp;Versions</source>
        <translation>&amp;Versions</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Restore progress</source>
        <translation>Progression de la restauration</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>Arrê&amp;ter</translation>
    </message>
    <message>
        <source>Stop Restore</source>
        <translation>Arrêter la restauration</translation>
    </message>
    <message>
        <source>Restore &amp;To...</source>
        <translation>Restaurer v&amp;ers...</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurer</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Go to %1</source>
        <translation>Aller à %1</translation>
    </message>
    <message>
        <source>Restoring...</source>
        <translation>Restauration...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Restore stopped; nothing partial was left.</source>
        <translation>Restauration arrêtée ; rien d&apos;incomplet n&apos;a été laissé.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n item(s).</source>
        <translation>
            <numerusform>%n élément restauré.</numerusform>
            <numerusform>%n éléments restaurés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Recherche...</translation>
    </message>
    <message numerus="yes">
        <source>Searching: %n found...</source>
        <translation>
            <numerusform>Recherche : %n trouvé...</numerusform>
            <numerusform>Recherche : %n trouvés...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Search stopped: %n found.</source>
        <translation>
            <numerusform>Recherche arrêtée : %n trouvé.</numerusform>
            <numerusform>Recherche arrêtée : %n trouvés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n found.</source>
        <translation>
            <numerusform>%n trouvé.</numerusform>
            <numerusform>%n trouvés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading the backups...</source>
        <translation>Lecture des sauvegardes...</translation>
    </message>
    <message>
        <source>There are no backups yet.</source>
        <translation>Il n&apos;y a encore aucune sauvegarde.</translation>
    </message>
</context>
<context>
    <name>ByteFormatter</name>
    <message>
        <source>KB</source>
        <translation>Ko</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>To</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>Po</translation>
    </message>
    <message>
        <source>EB</source>
        <translation>Eo</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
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
        <translation>Usage : brindlewick [--help] [--version]

Brindlewick se place dans la zone de notification, décide quand une sauvegarde est due et la lance.
Relancé pendant qu&apos;il tourne, il ouvre sa fenêtre de préférences.

Options :
  -h, --help  Afficher cette aide et quitter.
  --version   Afficher la version et quitter.
</translation>
    </message>
</context>
<context>
    <name>DestinationDialog</name>
    <message>
        <source>Choose Destination</source>
        <translation>Choisir la destination</translation>
    </message>
    <message>
        <source>Choose where the backups go. A folder or address that holds no backups yet gets a new repository, locked with the password you give here.</source>
        <translation>Choisissez où vont les sauvegardes. Un dossier ou une adresse qui ne contient pas encore de sauvegardes reçoit un nouveau dépôt, verrouillé par le mot de passe indiqué ici.</translation>
    </message>
    <message>
        <source>A &amp;folder on this computer or a disk</source>
        <translation>Un &amp;dossier sur cet ordinateur ou un disque</translation>
    </message>
    <message>
        <source>&amp;Disk</source>
        <translation>D&amp;isque</translation>
    </message>
    <message>
        <source>C&amp;hoose Folder...</source>
        <translation>&amp;Choisir un dossier...</translation>
    </message>
    <message>
        <source>F&amp;older</source>
        <translation>Dossi&amp;er</translation>
    </message>
    <message>
        <source>A repository on a &amp;server</source>
        <translation>Un dépôt sur un &amp;serveur</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>&amp;Adresse</translation>
    </message>
    <message>
        <source>For example sftp:me@nas.local:/srv/backups/laptop, rest:https://nas.local:8000/laptop or s3:s3.amazonaws.com/bucket/laptop</source>
        <translation>Par exemple sftp:moi@nas.local:/srv/backups/laptop, rest:https://nas.local:8000/laptop ou s3:s3.amazonaws.com/bucket/laptop</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>Mot de &amp;passe</translation>
    </message>
    <message>
        <source>&amp;Repeat password</source>
        <translation>&amp;Répéter le mot de passe</translation>
    </message>
    <message>
        <source>Sho&amp;w password</source>
        <translation>Affic&amp;her le mot de passe</translation>
    </message>
    <message>
        <source>Set Destinatio&amp;n</source>
        <translation>Définir la desti&amp;nation</translation>
    </message>
    <message>
        <source>%1 (%2 free)</source>
        <translation>%1 (%2 libres)</translation>
    </message>
    <message>
        <source>No removable disk is mounted</source>
        <translation>Aucun disque amovible n&apos;est monté</translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation>Dossier de sauvegarde</translation>
    </message>
    <message>
        <source>not needed: this folder holds backups</source>
        <translation>inutile : ce dossier contient des sauvegardes</translation>
    </message>
    <message>
        <source>only for a new repository</source>
        <translation>seulement pour un nouveau dépôt</translation>
    </message>
    <message>
        <source>Backups go to &quot;%1&quot; now. A destination set here replaces it; the backups already made there stay where they are, and choosing it again reaches them.</source>
        <translation>Les sauvegardes vont maintenant vers « %1 ». Une destination définie ici la remplace ; les sauvegardes déjà faites y restent, et la choisir à nouveau permet de les retrouver.</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;Terminé</translation>
    </message>
    <message>
        <source>Choose a folder for the backups.</source>
        <translation>Choisissez un dossier pour les sauvegardes.</translation>
    </message>
    <message>
        <source>Give the folder&apos;s full path, beginning with /.</source>
        <translation>Indiquez le chemin complet du dossier, commençant par /.</translation>
    </message>
    <message>
        <source>Type the address of the repository.</source>
        <translation>Saisissez l&apos;adresse du dépôt.</translation>
    </message>
    <message>
        <source>An address cannot begin with a dash.</source>
        <translation>Une adresse ne peut pas commencer par un tiret.</translation>
    </message>
    <message>
        <source>The address can be read two ways: write a &apos;/&apos;, &apos;?&apos; or &apos;#&apos; in its password as %2F, %3F or %23, or an &apos;@&apos; in its path as %40.</source>
        <translation>L&apos;adresse peut se lire de deux façons : écrivez un &apos;/&apos;, &apos;?&apos; ou &apos;#&apos; de son mot de passe sous la forme %2F, %3F ou %23, ou un &apos;@&apos; de son chemin sous la forme %40.</translation>
    </message>
    <message>
        <source>The destination contains a line break or another control character.</source>
        <translation>La destination contient un saut de ligne ou un autre caractère de contrôle.</translation>
    </message>
    <message>
        <source>Type the repository&apos;s password.</source>
        <translation>Saisissez le mot de passe du dépôt.</translation>
    </message>
    <message>
        <source>The password must not begin or end with a blank: restic would drop it.</source>
        <translation>Le mot de passe ne doit ni commencer ni finir par une espace : restic la supprimerait.</translation>
    </message>
    <message>
        <source>The password contains a control character.</source>
        <translation>Le mot de passe contient un caractère de contrôle.</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>Les deux mots de passe diffèrent.</translation>
    </message>
    <message>
        <source>Opening the repository...</source>
        <translation>Ouverture du dépôt...</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annulation...</translation>
    </message>
    <message>
        <source>Cancelled; the destination was not changed.</source>
        <translation>Annulé ; la destination n&apos;a pas été modifiée.</translation>
    </message>
    <message>
        <source>There is no repository at this address yet. Type the password again to make one there.</source>
        <translation>Il n&apos;y a pas encore de dépôt à cette adresse. Saisissez à nouveau le mot de passe pour en créer un.</translation>
    </message>
    <message>
        <source>The destination could not be set (the tool %1).</source>
        <translation>La destination n&apos;a pas pu être définie (l&apos;outil %1).</translation>
    </message>
    <message>
        <source>%1 could not be run: %2</source>
        <translation>%1 n&apos;a pas pu être exécuté : %2</translation>
    </message>
</context>
<context>
    <name>DestinationPasswordNote</name>
    <message>
        <source>Keep the password of the new backups safe</source>
        <translation>Conservez en lieu sûr le mot de passe des nouvelles sauvegardes</translation>
    </message>
    <message>
        <source>&amp;Copy Password</source>
        <translation>&amp;Copier le mot de passe</translation>
    </message>
    <message>
        <source>&amp;Save Password to File...</source>
        <translation>&amp;Enregistrer le mot de passe dans un fichier...</translation>
    </message>
    <message>
        <source>Without this password the backups cannot be read, not even by you. Brindlewick keeps it in this computer&apos;s keyring; if this computer is lost or its keyring is reset, you need it to reach the backups again. Write it down, or keep a copy somewhere other than this computer.</source>
        <translation>Sans ce mot de passe, les sauvegardes ne peuvent pas être lues, pas même par vous. Brindlewick le conserve dans le trousseau de cet ordinateur ; si cet ordinateur est perdu ou son trousseau réinitialisé, il vous faudra ce mot de passe pour retrouver les sauvegardes. Notez-le, ou gardez-en une copie ailleurs que sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Without this password the backups cannot be read, not even by you. No keyring answered, so Brindlewick keeps it on this computer in a file only you can read; if this computer is lost, you need it to reach the backups again. Write it down, or keep a copy somewhere other than this computer.</source>
        <translation>Sans ce mot de passe, les sauvegardes ne peuvent pas être lues, pas même par vous. Aucun trousseau n&apos;a répondu : Brindlewick le conserve donc sur cet ordinateur dans un fichier que vous seul pouvez lire ; si cet ordinateur est perdu, il vous faudra ce mot de passe pour retrouver les sauvegardes. Notez-le, ou gardez-en une copie ailleurs que sur cet ordinateur.</translation>
    </message>
    <message>
        <source>The password is on the clipboard. Paste it where you keep such things, then copy something else over it.</source>
        <translation>Le mot de passe est dans le presse-papiers. Collez-le là où vous gardez ce genre de choses, puis copiez autre chose par-dessus.</translation>
    </message>
    <message>
        <source>Save Password</source>
        <translation>Enregistrer le mot de passe</translation>
    </message>
    <message>
        <source>Brindlewick backup password.txt</source>
        <translation>Mot de passe des sauvegardes Brindlewick.txt</translation>
    </message>
    <message>
        <source>The password is saved in %1. Only you can read that file; keep a copy away from this computer.</source>
        <translation>Le mot de passe est enregistré dans %1. Vous seul pouvez lire ce fichier ; gardez-en une copie hors de cet ordinateur.</translation>
    </message>
    <message>
        <source>The password could not be saved: %1</source>
        <translation>Le mot de passe n&apos;a pas pu être enregistré : %1</translation>
    </message>
    <message>
        <source>%1 is a folder.</source>
        <translation>%1 est un dossier.</translation>
    </message>
    <message>
        <source>Password of the Brindlewick backups at %1:
</source>
        <translation>Mot de passe des sauvegardes Brindlewick à %1 :
</translation>
    </message>
</context>
<context>
    <name>DestinationSetup</name>
    <message>
        <source>Enter &amp;Password...</source>
        <translation>Saisir le mot de &amp;passe...</translation>
    </message>
    <message>
        <source>The password of the backups was changed elsewhere: type the current one</source>
        <translation>Le mot de passe des sauvegardes a été changé ailleurs : saisissez le mot de passe actuel</translation>
    </message>
    <message>
        <source>The backup destination is set</source>
        <translation>La destination des sauvegardes est définie</translation>
    </message>
    <message>
        <source>It already holds backups of this computer. The next backup follows the schedule you chose.</source>
        <translation>Elle contient déjà des sauvegardes de cet ordinateur. La prochaine sauvegarde suit le planning choisi.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Brindlewick no longer backs up there, and this computer forgets the repository&apos;s password. The backups themselves stay where they are; to reach them again, choose the same destination and type that password.</source>
        <translation>Brindlewick n&apos;y sauvegarde plus, et cet ordinateur oublie le mot de passe du dépôt. Les sauvegardes elles-mêmes restent où elles sont ; pour les retrouver, choisissez la même destination et saisissez ce mot de passe.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>&amp;Choose Destination...</source>
        <translation>&amp;Choisir la destination...</translation>
    </message>
    <message>
        <source>Re&amp;move Destination</source>
        <translation>Supprimer la &amp;destination</translation>
    </message>
    <message>
        <source>Stops backing up there; the backups themselves stay where they are</source>
        <translation>Arrête les sauvegardes vers cette destination ; les sauvegardes existantes restent où elles sont</translation>
    </message>
    <message>
        <source>Make the first backup now? Later ones follow the schedule you chose.</source>
        <translation>Faire la première sauvegarde maintenant ? Les suivantes suivront le planning choisi.</translation>
    </message>
    <message>
        <source>Back Up Now</source>
        <translation>Sauvegarder maintenant</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Remove the backup destination &quot;%1&quot;?</source>
        <translation>Supprimer la destination de sauvegarde « %1 » ?</translation>
    </message>
    <message>
        <source>The destination could not be removed</source>
        <translation>La destination n&apos;a pas pu être supprimée</translation>
    </message>
    <message>
        <source>The tool %1.</source>
        <translation>L&apos;outil %1.</translation>
    </message>
</context>
<context>
    <name>DiskWait</name>
    <message>
        <source>Next Backup: waiting for the backup disk</source>
        <translation>Prochaine sauvegarde : en attente du disque de sauvegarde</translation>
    </message>
    <message>
        <source>Next Backup: waiting for %1</source>
        <translation>Prochaine sauvegarde : en attente de %1</translation>
    </message>
</context>
<context>
    <name>EngineVersion</name>
    <message>
        <source>Backup engine: …</source>
        <translation>Moteur de sauvegarde : …</translation>
    </message>
    <message>
        <source>Backup engine: unknown</source>
        <translation>Moteur de sauvegarde : inconnu</translation>
    </message>
    <message>
        <source>Backup engine: %1</source>
        <translation>Moteur de sauvegarde : %1</translation>
    </message>
</context>
<context>
    <name>FailureAdvice</name>
    <message>
        <source>No backup destination is set up. Choose where the backups go.</source>
        <translation>Aucune destination de sauvegarde n&apos;est configurée. Choisissez où vont les sauvegardes.</translation>
    </message>
    <message>
        <source>The backup disk is not connected. Connect it, or choose another destination.</source>
        <translation>Le disque de sauvegarde n&apos;est pas branché. Branchez-le ou choisissez une autre destination.</translation>
    </message>
    <message>
        <source>The backup destination is full. Free some space there, or choose a larger destination.</source>
        <translation>La destination des sauvegardes est pleine. Libérez-y de la place ou choisissez une destination plus grande.</translation>
    </message>
    <message>
        <source>The stored password no longer opens the backups (was it changed on another computer?). Enter the current password.</source>
        <translation>Le mot de passe enregistré n&apos;ouvre plus les sauvegardes (a-t-il été changé sur un autre ordinateur ?). Saisissez le mot de passe actuel.</translation>
    </message>
    <message>
        <source>The backup server could not be reached. Check the network and that the server is running; the next backup tries again.</source>
        <translation>Le serveur de sauvegarde est injoignable. Vérifiez le réseau et que le serveur fonctionne ; la prochaine sauvegarde réessaiera.</translation>
    </message>
    <message>
        <source>The backup server&apos;s identity (its host key) has changed, so nothing was sent. If the server really has a new key, check it and update it; otherwise someone may be posing as the server.</source>
        <translation>L&apos;identité du serveur de sauvegarde (sa clé d&apos;hôte) a changé, rien n&apos;a donc été envoyé. Si le serveur a vraiment une nouvelle clé, vérifiez-la et mettez-la à jour ; sinon, quelqu&apos;un se fait peut-être passer pour le serveur.</translation>
    </message>
    <message>
        <source>The backup server&apos;s identity (its host key) is not known yet, so nothing was sent. Connect to it once with ssh to check and accept its key.</source>
        <translation>L&apos;identité du serveur de sauvegarde (sa clé d&apos;hôte) n&apos;est pas encore connue, rien n&apos;a donc été envoyé. Connectez-vous-y une fois avec ssh pour vérifier et accepter sa clé.</translation>
    </message>
    <message>
        <source>The destination refused access: the folder cannot be written, or the server refused the login. Check its permissions, or set the destination up again with the right user name.</source>
        <translation>La destination a refusé l&apos;accès : le dossier n&apos;est pas accessible en écriture, ou le serveur a refusé la connexion. Vérifiez ses permissions, ou configurez à nouveau la destination avec le bon nom d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Some files could not be read and are missing from the backup.</source>
        <translation>Certains fichiers n&apos;ont pas pu être lus et manquent dans la sauvegarde.</translation>
    </message>
    <message>
        <source>Choose Destination...</source>
        <translation>Choisir la destination...</translation>
    </message>
    <message>
        <source>Enter Password...</source>
        <translation>Saisir le mot de passe...</translation>
    </message>
    <message>
        <source>The stored backup destination can no longer be used. Choose it again.</source>
        <translation>La destination de sauvegarde enregistrée ne peut plus être utilisée. Choisissez-la à nouveau.</translation>
    </message>
</context>
<context>
    <name>FilesPane</name>
    <message>
        <source>Back up</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Leave out</source>
        <translation>Exclure</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Also leave out</source>
        <translation>Exclure aussi</translation>
    </message>
    <message>
        <source>Choose folders to back up</source>
        <translation>Choisir les dossiers à sauvegarder</translation>
    </message>
    <message>
        <source>Choose folders to leave out</source>
        <translation>Choisir les dossiers à exclure</translation>
    </message>
    <message>
        <source>Choose files to leave out</source>
        <translation>Choisir les fichiers à exclure</translation>
    </message>
    <message>
        <source>%1 (always)</source>
        <translation>%1 (toujours)</translation>
    </message>
    <message>
        <source>Counting...</source>
        <translation>Décompte...</translation>
    </message>
    <message>
        <source>%1 (%2 here)</source>
        <translation>%1 (%2 ici)</translation>
    </message>
    <message>
        <source>The size of the backup could not be estimated: </source>
        <translation>La taille de la sauvegarde n&apos;a pas pu être estimée : </translation>
    </message>
    <message>
        <source>About %1 in %2 files will be backed up</source>
        <translation>Environ %1 dans %2 fichiers seront sauvegardés</translation>
    </message>
    <message>
        <source>Counting... %1 files, %2 so far</source>
        <translation>Décompte... %1 fichiers, %2 jusqu&apos;ici</translation>
    </message>
    <message>
        <source>This disk has %1 free; the first backup needs about %2</source>
        <translation>Ce disque a %1 de libre ; la première sauvegarde demande environ %2</translation>
    </message>
    <message>
        <source>The destination may be too small</source>
        <translation>La destination est peut-être trop petite</translation>
    </message>
    <message>
        <source>%1. The backup fails once the disk is full; leave folders out or choose a larger disk.</source>
        <translation>%1. La sauvegarde échoue dès que le disque est plein ; excluez des dossiers ou choisissez un disque plus grand.</translation>
    </message>
    <message>
        <source>Choose Another</source>
        <translation>En choisir un autre</translation>
    </message>
    <message>
        <source>Use Anyway</source>
        <translation>Utiliser quand même</translation>
    </message>
    <message>
        <source>What is left out could not be read</source>
        <translation>La liste des exclusions n&apos;a pas pu être lue</translation>
    </message>
    <message>
        <source>Not left out</source>
        <translation>Non exclu</translation>
    </message>
    <message>
        <source>Not backed up again</source>
        <translation>Pas de nouveau sauvegardé</translation>
    </message>
    <message>
        <source>A folder cannot be added</source>
        <translation>Un dossier ne peut pas être ajouté</translation>
    </message>
    <message>
        <source>Not removed</source>
        <translation>Non supprimé</translation>
    </message>
    <message>
        <source>The preset could not be changed</source>
        <translation>Le préréglage n&apos;a pas pu être modifié</translation>
    </message>
    <message>
        <source>What is backed up could not be read</source>
        <translation>La liste de ce qui est sauvegardé n&apos;a pas pu être lue</translation>
    </message>
    <message>
        <source>Folders backed up</source>
        <translation>Dossiers sauvegardés</translation>
    </message>
    <message>
        <source>&amp;Add Folder...</source>
        <translation>&amp;Ajouter un dossier...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>No longer back up the chosen folders</source>
        <translation>Ne plus sauvegarder les dossiers choisis</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>Exclus</translation>
    </message>
    <message>
        <source>Add &amp;Folders...</source>
        <translation>Ajouter des &amp;dossiers...</translation>
    </message>
    <message>
        <source>Add F&amp;iles...</source>
        <translation>Ajouter des &amp;fichiers...</translation>
    </message>
    <message>
        <source>R&amp;emove</source>
        <translation>Su&amp;pprimer</translation>
    </message>
    <message>
        <source>Back up the chosen items again</source>
        <translation>Sauvegarder à nouveau les éléments choisis</translation>
    </message>
</context>
<context>
    <name>FilesPreset</name>
    <message>
        <source>Caches and trash</source>
        <translation>Caches et corbeille</translation>
    </message>
    <message>
        <source>~/.cache, $XDG_CACHE_HOME, the trash, folders tagged with a CACHEDIR.TAG</source>
        <translation>~/.cache, $XDG_CACHE_HOME, la corbeille, les dossiers marqués d&apos;un CACHEDIR.TAG</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Téléchargements</translation>
    </message>
    <message>
        <source>the Downloads folder (XDG_DOWNLOAD_DIR, else ~/Downloads)</source>
        <translation>le dossier Téléchargements (XDG_DOWNLOAD_DIR, sinon ~/Downloads)</translation>
    </message>
    <message>
        <source>Virtual machines and containers</source>
        <translation>Machines virtuelles et conteneurs</translation>
    </message>
    <message>
        <source>~/.local/share/containers, docker, libvirt, gnome-boxes, ~/VirtualBox VMs, ~/.vagrant.d/boxes</source>
        <translation>~/.local/share/containers, docker, libvirt, gnome-boxes, ~/VirtualBox VMs, ~/.vagrant.d/boxes</translation>
    </message>
    <message>
        <source>Build output and dependency folders</source>
        <translation>Résultats de compilation et dossiers de dépendances</translation>
    </message>
    <message>
        <source>folders tagged with a CACHEDIR.TAG, node_modules, __pycache__, target beside a Cargo.toml, Python environments (pyvenv.cfg)</source>
        <translation>les dossiers marqués d&apos;un CACHEDIR.TAG, node_modules, __pycache__, target à côté d&apos;un Cargo.toml, les environnements Python (pyvenv.cfg)</translation>
    </message>
</context>
<context>
    <name>FirstRun</name>
    <message>
        <source>Welcome to Brindlewick!</source>
        <translation>Bienvenue dans Brindlewick !</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Downloading the helper script…</source>
        <translation>Téléchargement du script d&apos;assistance…</translation>
    </message>
    <message>
        <source>Install the Script</source>
        <translation>Installer le script</translation>
    </message>
    <message>
        <source>Skip Installation</source>
        <translation>Passer l&apos;installation</translation>
    </message>
    <message>
        <source>Do not remind me again!</source>
        <translation>Ne plus me le rappeler !</translation>
    </message>
    <message>
        <source>Helper Script Installation Instructions</source>
        <translation>Instructions d&apos;installation du script d&apos;assistance</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Install the Helper Script</source>
        <translation>Installer le script d&apos;assistance</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>In order to install the Script Brindlewick must be restarted.

Therefore after clicking the OK Button Brindlewick will quit.

Please start it again manually after that and follow the Instructions.
</source>
        <translation>Pour installer le script, Brindlewick doit être redémarré.

Après un clic sur le bouton OK, Brindlewick va donc quitter.

Relancez-le ensuite vous-même et suivez les instructions.
</translation>
    </message>
    <message>
        <source>Setup not Successful!</source>
        <translation>La configuration a échoué !</translation>
    </message>
    <message>
        <source>Please restart your Mac and try again.

If this Error keeps reoccuring please do not hesitate to contact the Developer at </source>
        <translation>Redémarrez votre Mac et réessayez.

Si cette erreur se reproduit, n&apos;hésitez pas à contacter le développeur à l&apos;adresse </translation>
    </message>
    <message>
        <source>Setup Successful!</source>
        <translation>Configuration réussie !</translation>
    </message>
    <message>
        <source>Brindlewick will now quit. Just start it again and everything will be set up.</source>
        <translation>Brindlewick va maintenant quitter. Relancez-le simplement et tout sera configuré.</translation>
    </message>
</context>
<context>
    <name>FirstRunTexts</name>
    <message>
        <source>Brindlewick makes its backups with its bundled restic-based engine, and the engine was not found at:</source>
        <translation>Brindlewick fait ses sauvegardes avec son moteur intégré basé sur restic, et ce moteur est introuvable à l&apos;emplacement :</translation>
    </message>
    <message>
        <source>It comes with the Brindlewick package: installing the package again puts it back. Choose &quot;Install the Script&quot; for step-by-step instructions. A helper can also be downloaded here; it is checked against a fingerprint built into Brindlewick and installed only if it matches. Until the engine is found, backups have to be started by hand.</source>
        <translation>Il est fourni avec le paquet Brindlewick : réinstaller le paquet le remet en place. Choisissez « Installer le script » pour des instructions pas à pas. Un assistant peut aussi être téléchargé ici ; il est vérifié par une empreinte intégrée à Brindlewick et installé seulement s&apos;il correspond. Tant que le moteur est introuvable, les sauvegardes doivent être lancées à la main.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Please turn off the system&apos;s own automatic backups.&lt;/b&gt; Otherwise both schedules start backups and Brindlewick&apos;s rules have little effect. On macOS, open System Settings, General, Time Machine and set &quot;Back up frequency&quot; to Manually. Keep your backup disk selected: Brindlewick only starts the backups, it does not choose where they go. If macOS refuses a backup command, allow Brindlewick in System Settings, Privacy &amp;amp; Security, Full Disk Access.</source>
        <translation>&lt;b&gt;Désactivez les sauvegardes automatiques du système.&lt;/b&gt; Sinon les deux plannings lancent des sauvegardes et les règles de Brindlewick n&apos;ont guère d&apos;effet. Sous macOS, ouvrez Réglages Système, Général, Time Machine et réglez « Fréquence de sauvegarde » sur Manuellement. Gardez votre disque de sauvegarde sélectionné : Brindlewick ne fait que lancer les sauvegardes, il ne choisit pas où elles vont. Si macOS refuse une commande de sauvegarde, autorisez Brindlewick dans Réglages Système, Confidentialité et sécurité, Accès complet au disque.</translation>
    </message>
    <message>
        <source>Brindlewick starts and watches backups through Time Machine&apos;s tmutil command-line tool, which is part of macOS, and no tmutil was found at:</source>
        <translation>Brindlewick lance et surveille les sauvegardes par l&apos;outil en ligne de commande tmutil de Time Machine, qui fait partie de macOS, et aucun tmutil n&apos;a été trouvé à l&apos;emplacement :</translation>
    </message>
    <message>
        <source>The tool cannot be installed separately: it comes with macOS, on the system&apos;s read-only volume. If this copy of Brindlewick was built to look for it elsewhere, install a copy built for /usr/bin/tmutil. If the tool is missing from the system, reinstalling macOS from Recovery puts it back. Choose &quot;Install the Script&quot; for these steps in detail. Until the tool is found, backups have to be started by hand in Time Machine.</source>
        <translation>L&apos;outil ne peut pas être installé séparément : il est fourni avec macOS, sur le volume système en lecture seule. Si cette copie de Brindlewick a été construite pour le chercher ailleurs, installez une copie construite pour /usr/bin/tmutil. Si l&apos;outil manque au système, réinstaller macOS depuis la récupération le remet en place. Choisissez « Installer le script » pour ces étapes en détail. Tant que l&apos;outil est introuvable, les sauvegardes doivent être lancées à la main dans Time Machine.</translation>
    </message>
    <message>
        <source>&lt;p&gt;To let Brindlewick use Time Machine&apos;s tool:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Click OK. Brindlewick opens the instructions page in your web browser and quits.&lt;/li&gt;&lt;li&gt;Check in Terminal that the tool answers: &lt;code&gt;/usr/bin/tmutil version&lt;/code&gt;. If it is missing, reinstall macOS from Recovery; nothing else can put it back.&lt;/li&gt;&lt;li&gt;If the path shown below is not &lt;code&gt;/usr/bin/tmutil&lt;/code&gt;, install a copy of Brindlewick built for that path.&lt;/li&gt;&lt;li&gt;Allow Brindlewick in System Settings, Privacy &amp;amp; Security, Full Disk Access, which some of the tool&apos;s commands need.&lt;/li&gt;&lt;li&gt;Start Brindlewick again; it finds the tool and finishes setting up.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;Pour que Brindlewick puisse utiliser l&apos;outil de Time Machine :&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Cliquez sur OK. Brindlewick ouvre la page d&apos;instructions dans votre navigateur et quitte.&lt;/li&gt;&lt;li&gt;Vérifiez dans le Terminal que l&apos;outil répond : &lt;code&gt;/usr/bin/tmutil version&lt;/code&gt;. S&apos;il manque, réinstallez macOS depuis la récupération ; rien d&apos;autre ne peut le remettre en place.&lt;/li&gt;&lt;li&gt;Si le chemin indiqué ci-dessous n&apos;est pas &lt;code&gt;/usr/bin/tmutil&lt;/code&gt;, installez une copie de Brindlewick construite pour ce chemin.&lt;/li&gt;&lt;li&gt;Autorisez Brindlewick dans Réglages Système, Confidentialité et sécurité, Accès complet au disque, dont certaines commandes de l&apos;outil ont besoin.&lt;/li&gt;&lt;li&gt;Relancez Brindlewick ; il trouve l&apos;outil et termine la configuration.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Backups are made by Brindlewick&apos;s own engine,&lt;/b&gt; brindlewick-tmutil, which backs up your home folder with restic to a folder (on a backup disk, for example) or to a restic repository on a server. Choose where the backups go with &lt;b&gt;Choose Destination...&lt;/b&gt; in the Info pane of Brindlewick&apos;s Settings. If another backup program also runs on a schedule, turn its schedule off so that Brindlewick&apos;s rules decide.</source>
        <translation>&lt;b&gt;Les sauvegardes sont faites par le moteur de Brindlewick,&lt;/b&gt; brindlewick-tmutil, qui sauvegarde votre dossier personnel avec restic dans un dossier (sur un disque de sauvegarde, par exemple) ou dans un dépôt restic sur un serveur. Choisissez où vont les sauvegardes avec &lt;b&gt;Choisir la destination...&lt;/b&gt; dans l&apos;onglet « Infos » des Préférences de Brindlewick. Si un autre programme de sauvegarde suit aussi un planning, désactivez ce planning pour que les règles de Brindlewick décident.</translation>
    </message>
    <message>
        <source>&lt;p&gt;To put the backup engine in place:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Click OK. Brindlewick opens the instructions page in your web browser and quits.&lt;/li&gt;&lt;li&gt;Install the Brindlewick package again, for example in a terminal with &lt;code&gt;sudo apt install --reinstall brindlewick&lt;/code&gt;; it puts the engine at the path shown below. (Built from its source folder, &lt;code&gt;scripts/build.sh&lt;/code&gt; makes it.)&lt;/li&gt;&lt;li&gt;Choose where the backups go: &lt;b&gt;Choose Destination...&lt;/b&gt; in the Info pane of Brindlewick&apos;s Settings.&lt;/li&gt;&lt;li&gt;Start Brindlewick again; it finds the engine and finishes setting up.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;Pour mettre en place le moteur de sauvegarde :&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Cliquez sur OK. Brindlewick ouvre la page d&apos;instructions dans votre navigateur et quitte.&lt;/li&gt;&lt;li&gt;Réinstallez le paquet Brindlewick, par exemple dans un terminal avec &lt;code&gt;sudo apt install --reinstall brindlewick&lt;/code&gt; ; il place le moteur au chemin indiqué ci-dessous. (Depuis son dossier source, &lt;code&gt;scripts/build.sh&lt;/code&gt; le construit.)&lt;/li&gt;&lt;li&gt;Choisissez où vont les sauvegardes : &lt;b&gt;Choisir la destination...&lt;/b&gt; dans l&apos;onglet « Infos » des Préférences de Brindlewick.&lt;/li&gt;&lt;li&gt;Relancez Brindlewick ; il trouve le moteur et termine la configuration.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
</context>
<context>
    <name>HWAppDelegate</name>
    <message>
        <source>Start at Login?</source>
        <translation>Lancer à l&apos;ouverture de session ?</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Do NOT start at Login</source>
        <translation>NE PAS lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Brindlewick is not set up to start at every Login.

Would you like to change that?
(You can always change this behavior in the Preferences of Brindlewick)</source>
        <translation>Brindlewick n&apos;est pas configuré pour se lancer à chaque ouverture de session.

Voulez-vous changer cela ?
(Vous pouvez toujours modifier ce comportement dans les Préférences de Brindlewick)</translation>
    </message>
</context>
<context>
    <name>HealthLine</name>
    <message>
        <source>Last backup failed: </source>
        <translation>Échec de la dernière sauvegarde : </translation>
    </message>
    <message>
        <source>No backup for %1</source>
        <translation>Aucune sauvegarde depuis %1</translation>
    </message>
    <message>
        <source>Last backup finished with unreadable files</source>
        <translation>Dernière sauvegarde terminée avec des fichiers illisibles</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>Détails : %1</translation>
    </message>
</context>
<context>
    <name>HelperDownload</name>
    <message>
        <source>The helper script is larger than the %1 bytes this copy of Brindlewick accepts.</source>
        <translation>Le script d&apos;assistance dépasse les %1 octets que cette copie de Brindlewick accepte.</translation>
    </message>
    <message numerus="yes">
        <source>The helper script did not arrive within %n second(s).</source>
        <translation>
            <numerusform>Le script d&apos;assistance n&apos;est pas arrivé en %n seconde.</numerusform>
            <numerusform>Le script d&apos;assistance n&apos;est pas arrivé en %n secondes.</numerusform>
        </translation>
    </message>
    <message>
        <source>The helper script may only be downloaded from an address starting with %1://.</source>
        <translation>Le script d&apos;assistance ne peut être téléchargé que depuis une adresse commençant par %1://.</translation>
    </message>
    <message>
        <source>This copy of Brindlewick was built without a valid SHA-256 digest of the helper script, so a downloaded script cannot be verified.</source>
        <translation>Cette copie de Brindlewick a été construite sans empreinte SHA-256 valide du script d&apos;assistance : un script téléchargé ne peut donc pas être vérifié.</translation>
    </message>
    <message>
        <source>The helper script cannot be written into the folder %1: %2</source>
        <translation>Le script d&apos;assistance ne peut pas être écrit dans le dossier %1 : %2</translation>
    </message>
    <message>
        <source>The helper script cannot be written to %1: %2</source>
        <translation>Le script d&apos;assistance ne peut pas être écrit vers %1 : %2</translation>
    </message>
    <message>
        <source>The helper script cannot be downloaded: the download program %1 cannot be started (%2).</source>
        <translation>Le script d&apos;assistance ne peut pas être téléchargé : le programme de téléchargement %1 ne peut pas être lancé (%2).</translation>
    </message>
    <message>
        <source>The downloaded helper script does not match the SHA-256 digest this copy of Brindlewick was built with, so it was not installed.</source>
        <translation>Le script d&apos;assistance téléchargé ne correspond pas à l&apos;empreinte SHA-256 avec laquelle cette copie de Brindlewick a été construite ; il n&apos;a donc pas été installé.</translation>
    </message>
    <message>
        <source>The download program %1 ended unexpectedly.</source>
        <translation>Le programme de téléchargement %1 s&apos;est arrêté de façon inattendue.</translation>
    </message>
    <message>
        <source>The download program %1 ended with status %2.</source>
        <translation>Le programme de téléchargement %1 s&apos;est terminé avec le code %2.</translation>
    </message>
    <message>
        <source>The helper script cannot be moved to %1: %2</source>
        <translation>Le script d&apos;assistance ne peut pas être déplacé vers %1 : %2</translation>
    </message>
</context>
<context>
    <name>KeepingPanel</name>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Every %1 days</source>
        <translation>Tous les %1 jours</translation>
    </message>
    <message>
        <source>Until the disk is full</source>
        <translation>Jusqu&apos;à ce que le disque soit plein</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 an</translation>
    </message>
    <message>
        <source>6 months</source>
        <translation>6 mois</translation>
    </message>
    <message>
        <source>3 months</source>
        <translation>3 mois</translation>
    </message>
    <message>
        <source>How long backups are kept could not be changed</source>
        <translation>La durée de conservation des sauvegardes n&apos;a pas pu être modifiée</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week for at most 1 year.</source>
        <translation>Chaque sauvegarde des dernières 24 heures est conservée, puis une par jour pendant un mois, puis une par semaine pendant 1 an au plus.</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week for at most 6 months.</source>
        <translation>Chaque sauvegarde des dernières 24 heures est conservée, puis une par jour pendant un mois, puis une par semaine pendant 6 mois au plus.</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week for at most 3 months.</source>
        <translation>Chaque sauvegarde des dernières 24 heures est conservée, puis une par jour pendant un mois, puis une par semaine pendant 3 mois au plus.</translation>
    </message>
    <message>
        <source>Every backup of the last 24 hours is kept, then one a day for a month, then one a week until the disk is full.</source>
        <translation>Chaque sauvegarde des dernières 24 heures est conservée, puis une par jour pendant un mois, puis une par semaine jusqu&apos;à ce que le disque soit plein.</translation>
    </message>
    <message>
        <source>Not checked yet.</source>
        <translation>Pas encore vérifié.</translation>
    </message>
    <message>
        <source>Not checked: checking is off.</source>
        <translation>Non vérifié : la vérification est désactivée.</translation>
    </message>
    <message>
        <source>Last check failed: %1</source>
        <translation>Échec de la dernière vérification : %1</translation>
    </message>
    <message>
        <source>Last check failed: %1; %2</source>
        <translation>Échec de la dernière vérification : %1 ; %2</translation>
    </message>
    <message>
        <source>Last checked: %1</source>
        <translation>Dernière vérification : %1</translation>
    </message>
    <message>
        <source>; all data read since %1</source>
        <translation> ; toutes les données lues depuis le %1</translation>
    </message>
    <message>
        <source>; %1 of %2 parts of the data read so far</source>
        <translation> ; %1 parties des données sur %2 lues jusqu&apos;ici</translation>
    </message>
    <message>
        <source> (checking is now off)</source>
        <translation> (la vérification est maintenant désactivée)</translation>
    </message>
</context>
<context>
    <name>LoginItems</name>
    <message>
        <source>Brindlewick starts at login once you allow it in System Settings, General, Login Items.</source>
        <translation>Brindlewick se lancera à l&apos;ouverture de session dès que vous l&apos;autoriserez dans Réglages Système, Général, Ouverture.</translation>
    </message>
    <message>
        <source>The system did not say whether Brindlewick starts at login.</source>
        <translation>Le système n&apos;a pas indiqué si Brindlewick se lance à l&apos;ouverture de session.</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>Show Details</source>
        <translation>Afficher les détails</translation>
    </message>
</context>
<context>
    <name>OverdueDaysPopUp</name>
    <message>
        <source>1 Day</source>
        <translation>1 jour</translation>
    </message>
    <message>
        <source>%1 Days</source>
        <translation>%1 jours</translation>
    </message>
</context>
<context>
    <name>PasswordEntryDialog</name>
    <message>
        <source>Enter Password</source>
        <translation>Saisir le mot de passe</translation>
    </message>
    <message>
        <source>The password of the backups was changed elsewhere, so this computer&apos;s copy no longer opens them. Type the current password; it is checked against the backups before it replaces the old one.</source>
        <translation>Le mot de passe des sauvegardes a été changé ailleurs : la copie de cet ordinateur ne les ouvre plus. Saisissez le mot de passe actuel ; il est vérifié sur les sauvegardes avant de remplacer l&apos;ancien.</translation>
    </message>
    <message>
        <source>The password of the backups on &quot;%1&quot; was changed elsewhere, so this computer&apos;s copy no longer opens them. Type the current password; it is checked against the backups before it replaces the old one.</source>
        <translation>Le mot de passe des sauvegardes sur « %1 » a été changé ailleurs : la copie de cet ordinateur ne les ouvre plus. Saisissez le mot de passe actuel ; il est vérifié sur les sauvegardes avant de remplacer l&apos;ancien.</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>Mot de &amp;passe</translation>
    </message>
    <message>
        <source>Sho&amp;w password</source>
        <translation>Affic&amp;her le mot de passe</translation>
    </message>
    <message>
        <source>&amp;Check and Store</source>
        <translation>&amp;Vérifier et enregistrer</translation>
    </message>
    <message>
        <source>Type the password of the backups.</source>
        <translation>Saisissez le mot de passe des sauvegardes.</translation>
    </message>
    <message>
        <source>The password must not begin or end with a blank.</source>
        <translation>Le mot de passe ne doit ni commencer ni finir par une espace.</translation>
    </message>
    <message>
        <source>The password contains a line break.</source>
        <translation>Le mot de passe contient un saut de ligne.</translation>
    </message>
    <message>
        <source>Checking the password against the backups...</source>
        <translation>Vérification du mot de passe sur les sauvegardes...</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annulation...</translation>
    </message>
    <message>
        <source>Cancelled; the stored password was not changed.</source>
        <translation>Annulé ; le mot de passe enregistré n&apos;a pas été modifié.</translation>
    </message>
    <message>
        <source>That is not the password of these backups. Check it and try again; nothing was changed.</source>
        <translation>Ce n&apos;est pas le mot de passe de ces sauvegardes. Vérifiez-le et réessayez ; rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The password could not be stored (the tool %1).</source>
        <translation>Le mot de passe n&apos;a pas pu être enregistré (l&apos;outil %1).</translation>
    </message>
    <message>
        <source>%1 could not be run: %2</source>
        <translation>%1 n&apos;a pas pu être exécuté : %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>A folder named “%1” is already in “%2”.</source>
        <translation>Un dossier nommé « %1 » existe déjà dans « %2 ».</translation>
    </message>
    <message>
        <source>A file named “%1” is already in “%2”.</source>
        <translation>Un fichier nommé « %1 » existe déjà dans « %2 ».</translation>
    </message>
    <message>
        <source>Keep both, replace the current one (it goes to the trash), or skip this item?</source>
        <translation>Garder les deux, remplacer l&apos;élément actuel (il va à la corbeille) ou ignorer cet élément ?</translation>
    </message>
    <message>
        <source>Do this for all items</source>
        <translation>Faire de même pour tous les éléments</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Garder les deux</translation>
    </message>
    <message>
        <source>First appears</source>
        <translation>Première apparition</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Modifié</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Inchangé</translation>
    </message>
    <message>
        <source>Gone</source>
        <translation>Disparu</translation>
    </message>
    <message>
        <source>Back again</source>
        <translation>De retour</translation>
    </message>
    <message>
        <source>Not there</source>
        <translation>Absent</translation>
    </message>
    <message>
        <source>This folder is not in that backup.</source>
        <translation>Ce dossier n&apos;est pas dans cette sauvegarde.</translation>
    </message>
</context>
<context>
    <name>RestoreQueue</name>
    <message>
        <source>%1 could not be moved to the trash, so it was not replaced.</source>
        <translation>%1 n&apos;a pas pu être mis à la corbeille ; il n&apos;a donc pas été remplacé.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé.</translation>
    </message>
</context>
<context>
    <name>SequentialTool</name>
    <message>
        <source>The backup tool could not be started.</source>
        <translation>L&apos;outil de sauvegarde n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>The backup tool did not answer in time.</source>
        <translation>L&apos;outil de sauvegarde n&apos;a pas répondu à temps.</translation>
    </message>
    <message>
        <source>The backup tool ended with code %1.</source>
        <translation>L&apos;outil de sauvegarde s&apos;est terminé avec le code %1.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Brindlewick Preferences</source>
        <translation>Préférences de Brindlewick</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Back up every:</source>
        <translation>Sauvegarder toutes les :</translation>
    </message>
    <message>
        <source>Combined with idle time by:</source>
        <translation>Combiné au temps d&apos;inactivité par :</translation>
    </message>
    <message>
        <source>and</source>
        <translation>et</translation>
    </message>
    <message>
        <source>or</source>
        <translation>ou</translation>
    </message>
    <message>
        <source>When idle for at least:</source>
        <translation>Après une inactivité d&apos;au moins :</translation>
    </message>
    <message>
        <source>Also back up at:</source>
        <translation>Sauvegarder aussi à :</translation>
    </message>
    <message>
        <source>Remind me after no backup for:</source>
        <translation>Me le rappeler sans sauvegarde depuis :</translation>
    </message>
    <message>
        <source>Last backup:</source>
        <translation>Dernière sauvegarde :</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Keep weekly backups:</source>
        <translation>Conserver les sauvegardes hebdomadaires :</translation>
    </message>
    <message>
        <source>Check the backups:</source>
        <translation>Vérifier les sauvegardes :</translation>
    </message>
    <message>
        <source>Start Brindlewick at login</source>
        <translation>Lancer Brindlewick à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Catch up backups missed while asleep or not running</source>
        <translation>Rattraper les sauvegardes manquées pendant la veille ou l&apos;arrêt</translation>
    </message>
    <message>
        <source>Wait for mains power</source>
        <translation>Attendre l&apos;alimentation secteur</translation>
    </message>
    <message>
        <source>Wait for an unmetered network (network destinations only)</source>
        <translation>Attendre un réseau non limité (destinations réseau uniquement)</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Backup Destination Info</source>
        <translation>Destination des sauvegardes</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Type :</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Identifier:</source>
        <translation>Identifiant :</translation>
    </message>
    <message>
        <source>Where:</source>
        <translation>Emplacement :</translation>
    </message>
    <message>
        <source>Free space:</source>
        <translation>Espace libre :</translation>
    </message>
    <message>
        <source>Used by backups:</source>
        <translation>Utilisé par les sauvegardes :</translation>
    </message>
    <message>
        <source>Oldest backup:</source>
        <translation>Plus ancienne sauvegarde :</translation>
    </message>
    <message>
        <source>Latest backup:</source>
        <translation>Dernière sauvegarde :</translation>
    </message>
    <message>
        <source>Last Backup</source>
        <translation>Dernière sauvegarde</translation>
    </message>
    <message>
        <source>Files copied:</source>
        <translation>Fichiers copiés :</translation>
    </message>
    <message>
        <source>Data copied:</source>
        <translation>Données copiées :</translation>
    </message>
    <message>
        <source>All Backups</source>
        <translation>Toutes les sauvegardes</translation>
    </message>
    <message>
        <source>Kept and Checked</source>
        <translation>Conservation et vérification</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>&lt;b&gt;Brindlewick&lt;/b&gt;</source>
        <translation>&lt;b&gt;Brindlewick&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Decides when your backups run, and starts them.</source>
        <translation>Décide quand vos sauvegardes ont lieu, et les lance.</translation>
    </message>
    <message>
        <source>&amp;Restore Defaults</source>
        <translation>&amp;Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>&amp;Back Up Now</source>
        <translation>&amp;Sauvegarder maintenant</translation>
    </message>
    <message>
        <source>Last result:</source>
        <translation>Dernier résultat :</translation>
    </message>
    <message>
        <source>Product Pa&amp;ge</source>
        <translation>&amp;Page du produit</translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation>&amp;Documentation</translation>
    </message>
    <message>
        <source>&amp;Install Helper Script…</source>
        <translation>&amp;Installer le script d&apos;assistance…</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>%1 Weeks</source>
        <translation>%1 semaines</translation>
    </message>
    <message>
        <source>1 Week</source>
        <translation>1 semaine</translation>
    </message>
    <message>
        <source>%1 Days</source>
        <translation>%1 jours</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 jour</translation>
    </message>
    <message>
        <source>%1 Hours</source>
        <translation>%1 heures</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 heure</translation>
    </message>
    <message>
        <source>%1 Minutes</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>2 Minutes</source>
        <translation>2 minutes</translation>
    </message>
    <message>
        <source>3 Minutes</source>
        <translation>3 minutes</translation>
    </message>
    <message>
        <source>Last Backup Destination Info</source>
        <translation>Destination de la dernière sauvegarde</translation>
    </message>
    <message>
        <source>Last Backup (%1)</source>
        <translation>Dernière sauvegarde (%1)</translation>
    </message>
    <message>
        <source>An hour of the day for a backup, besides the interval</source>
        <translation>Une heure de la journée pour une sauvegarde, en plus de l&apos;intervalle</translation>
    </message>
    <message>
        <source>A second hour of the day for a backup, besides the interval</source>
        <translation>Une deuxième heure de la journée pour une sauvegarde, en plus de l&apos;intervalle</translation>
    </message>
    <message>
        <source>And: the computer must also have been idle that long. Or: either one starts a backup.</source>
        <translation>Et : l&apos;ordinateur doit aussi être resté inactif aussi longtemps. Ou : l&apos;une ou l&apos;autre condition lance une sauvegarde.</translation>
    </message>
    <message>
        <source>How long nobody has used the keyboard or the mouse</source>
        <translation>Depuis combien de temps personne n&apos;a utilisé le clavier ni la souris</translation>
    </message>
    <message>
        <source>A reminder shows once no backup was made for this many days</source>
        <translation>Un rappel s&apos;affiche quand aucune sauvegarde n&apos;a été faite depuis ce nombre de jours</translation>
    </message>
    <message>
        <source>Sets the schedule, its conditions and the reminder back to their defaults; start at login, the last backup and the statistics stay</source>
        <translation>Rétablit les valeurs par défaut du planning, de ses conditions et du rappel ; le lancement à l&apos;ouverture de session, la dernière sauvegarde et les statistiques sont conservés</translation>
    </message>
    <message>
        <source>Starts a backup now, whatever the schedule</source>
        <translation>Lance une sauvegarde maintenant, quel que soit le planning</translation>
    </message>
    <message>
        <source>Last backup</source>
        <translation>Dernière sauvegarde</translation>
    </message>
    <message>
        <source>All backups</source>
        <translation>Toutes les sauvegardes</translation>
    </message>
    <message>
        <source>Kind of destination</source>
        <translation>Type de destination</translation>
    </message>
    <message>
        <source>Opens the product&apos;s web page</source>
        <translation>Ouvre la page web du produit</translation>
    </message>
    <message>
        <source>Opens the documentation</source>
        <translation>Ouvre la documentation</translation>
    </message>
    <message>
        <source>Shows how to install the command-line tool that makes the backups</source>
        <translation>Montre comment installer l&apos;outil en ligne de commande qui fait les sauvegardes</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Completed, some files could not be read</source>
        <translation>Terminé, certains fichiers n&apos;ont pas pu être lus</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Waiting for its disk</source>
        <translation>En attente de son disque</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Local</source>
        <extracomment>The kind of a backup destination: a disk or folder of this computer.</extracomment>
        <translation>Local</translation>
    </message>
    <message>
        <source>Network</source>
        <extracomment>The kind of a backup destination: a server on the network.</extracomment>
        <translation>Réseau</translation>
    </message>
</context>
<context>
    <name>StandInBackupCatalog</name>
    <message>
        <source>The backup tool could not be started.</source>
        <translation>L&apos;outil de sauvegarde n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>The backup tool failed.</source>
        <translation>L&apos;outil de sauvegarde a échoué.</translation>
    </message>
    <message>
        <source>The list of backups could not be read.</source>
        <translation>La liste des sauvegardes n&apos;a pas pu être lue.</translation>
    </message>
</context>
<context>
    <name>StartAtLogin</name>
    <message>
        <source>An error ocurred</source>
        <translation>Une erreur s&apos;est produite</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn&apos;t add Helper App to launch at login item list.</source>
        <translation>L&apos;assistant n&apos;a pas pu être ajouté aux éléments lancés à l&apos;ouverture de session.</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove Helper App from launch at login item list.</source>
        <translation>L&apos;assistant n&apos;a pas pu être retiré des éléments lancés à l&apos;ouverture de session.</translation>
    </message>
</context>
<context>
    <name>StartConditions</name>
    <message>
        <source>Next Backup: %1</source>
        <translation>Prochaine sauvegarde : %1</translation>
    </message>
    <message>
        <source>waiting for mains power</source>
        <translation>en attente du secteur</translation>
    </message>
    <message>
        <source>waiting for an unmetered network</source>
        <translation>en attente d&apos;un réseau non limité</translation>
    </message>
</context>
<context>
    <name>StatusLines</name>
    <message>
        <source>Starting Backup ...</source>
        <translation>Démarrage de la sauvegarde ...</translation>
    </message>
    <message>
        <source>Finishing ...</source>
        <translation>Finalisation ...</translation>
    </message>
    <message>
        <source>Cleaning Up ...</source>
        <translation>Nettoyage ...</translation>
    </message>
    <message>
        <source>Checking Backups ...</source>
        <translation>Vérification des sauvegardes ...</translation>
    </message>
    <message>
        <source>Mounting Backup Volume ...</source>
        <translation>Montage du volume de sauvegarde ...</translation>
    </message>
    <message>
        <source>Copying Data ...</source>
        <translation>Copie des données ...</translation>
    </message>
    <message>
        <source>Progress: %1 %</source>
        <translation>Progression : %1 %</translation>
    </message>
    <message>
        <source>Files Copied: %1 of %2</source>
        <translation>Fichiers copiés : %1 sur %2</translation>
    </message>
    <message>
        <source>Data Copied: %1 of %2</source>
        <translation>Données copiées : %1 sur %2</translation>
    </message>
    <message>
        <source>Time Remaining: %1 Seconds</source>
        <translation>Temps restant : %1 secondes</translation>
    </message>
    <message>
        <source>Files Copied: %1</source>
        <translation>Fichiers copiés : %1</translation>
    </message>
    <message>
        <source>Data Copied: %1</source>
        <translation>Données copiées : %1</translation>
    </message>
    <message>
        <source>Backup under way ...</source>
        <translation>Sauvegarde en cours ...</translation>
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
        <translation>Sauvegarder maintenant</translation>
    </message>
    <message>
        <source>Cancel currently running Backup</source>
        <translation>Annuler la sauvegarde en cours</translation>
    </message>
    <message>
        <source>Backup stopping...</source>
        <translation>Arrêt de la sauvegarde...</translation>
    </message>
    <message>
        <source>Browse Backups...</source>
        <translation>Parcourir les sauvegardes...</translation>
    </message>
    <message>
        <source>Open Time Machine</source>
        <translation>Ouvrir Time Machine</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Quit Brindlewick</source>
        <translation>Quitter Brindlewick</translation>
    </message>
    <message>
        <source>No Backup running</source>
        <translation>Aucune sauvegarde en cours</translation>
    </message>
    <message>
        <source>Last Backup initiated: %1</source>
        <translation>Dernière sauvegarde lancée : %1</translation>
    </message>
</context>
<context>
    <name>TimeMachineSystem</name>
    <message>
        <source>Brindlewick decides when your backups run and starts them for you. It counts down the backup interval you choose, can wait until you have left the computer idle for a while, and can back up at up to two fixed hours of the day. The status menu shows what the backup engine is doing and when the next backup is planned.</source>
        <translation>Brindlewick décide quand vos sauvegardes ont lieu et les lance pour vous. Il décompte l&apos;intervalle de sauvegarde choisi, peut attendre que l&apos;ordinateur soit resté inactif un moment, et peut sauvegarder à deux heures fixes par jour au plus. Le menu d&apos;état montre ce que fait le moteur de sauvegarde et quand la prochaine sauvegarde est prévue.</translation>
    </message>
    <message>
        <source>You can change the schedule at any time in Brindlewick&apos;s Settings, from its status menu.</source>
        <translation>Vous pouvez modifier le planning à tout moment dans les Préférences de Brindlewick, depuis son menu d&apos;état.</translation>
    </message>
</context>
<context>
    <name>TimelineStrip</name>
    <message>
        <source>Timeline</source>
        <translation>Chronologie</translation>
    </message>
</context>
<context>
    <name>ToolFailure</name>
    <message>
        <source>was stopped by signal %1</source>
        <translation>a été arrêté par le signal %1</translation>
    </message>
    <message>
        <source>ended with code %1</source>
        <translation>s&apos;est terminé avec le code %1</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Next Backup: </source>
        <extracomment>The start of the menu&apos;s next-backup line, as the scheduler words it.</extracomment>
        <translation>Prochaine sauvegarde : </translation>
    </message>
    <message>
        <source>waiting </source>
        <extracomment>The start of a wait in the menu&apos;s next-backup line (&quot;waiting for mains power&quot;).</extracomment>
        <translation>en attente </translation>
    </message>
    <message>
        <source>Backing up: %1 %</source>
        <translation>Sauvegarde : %1 %</translation>
    </message>
    <message>
        <source>Backing up</source>
        <translation>Sauvegarde en cours</translation>
    </message>
    <message>
        <source>Backup stopping...</source>
        <translation>Arrêt de la sauvegarde...</translation>
    </message>
    <message>
        <source>Last backup: %1</source>
        <translation>Dernière sauvegarde : %1</translation>
    </message>
    <message>
        <source>No backup yet</source>
        <translation>Aucune sauvegarde pour l&apos;instant</translation>
    </message>
</context>
<context>
    <name>VersionsDialog</name>
    <message>
        <source>Versions of %1</source>
        <translation>Versions de %1</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modification</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Show in Backup</source>
        <translation>Afficher dans la sauvegarde</translation>
    </message>
    <message>
        <source>Open this version</source>
        <translation>Ouvrir cette version</translation>
    </message>
    <message>
        <source>Reading the versions...</source>
        <translation>Lecture des versions...</translation>
    </message>
    <message>
        <source>Every backup, newest first; the changes are in bold.</source>
        <translation>Chaque sauvegarde, de la plus récente à la plus ancienne ; les modifications sont en gras.</translation>
    </message>
</context>
</TS>
