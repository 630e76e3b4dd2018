/*
 * Turns a failure into the text of one message box. PlayerLanguageFor picks a language from the
 * system's identifier, PackProblem turns a mount error into a problem, and WindowsPath and
 * VideoModeText prepare the subject. PlayerMessageText then brings these together: it finds the
 * language's table, takes the problem's text by its position, fills in the subject and appends a
 * line about the log. The tables are constants and nothing here keeps state, so the functions can
 * be called in any order. Portuguese is the fallback both when a language is chosen and when its
 * table is looked up.
 */
#include "samples/game/player_messages.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "filelayer/pack_mount.h"

namespace samplegame {

namespace {

// kCount stands last in PlayerProblem, so its value is the number of problems before it, here 8. A
// new problem must go before kCount and needs a text at the same position in each table.
constexpr std::size_t kProblemCount = static_cast<std::size_t>(PlayerProblem::kCount);

// One language's texts: one per problem, in the order of PlayerProblem, and
// the three ways of saying where the log is ("%2" is its path).
struct MessageTable {
  // Indexed by the numeric value of PlayerProblem. The compiler refuses too many texts but accepts
  // too few: the missing ones become null pointers at the end, and building a std::string from one
  // of those is undefined. A text left out in the middle also shifts the later ones to the wrong
  // problem.
  std::array<const char*, kProblemCount> problems;
  // This line and logPerUser must contain "%2", or the box would not show the path.
  const char* logBesideGame;
  const char* logPerUser;  // the game's folder was read-only
  // Used when the log's path is empty, so it carries no marker.
  const char* noLog;
};

// The texts follow PlayerProblem by position: the fifth, about a file that is missing or cannot be
// read, has index 4, which is kPackMissing. The first and fourth have no "%1", so a subject passed
// with them does not appear. The second ends its first part with a question and so needs a box
// that can be answered; the third announces the window without asking. The other tables must keep
// the same positions, markers and question.
constexpr MessageTable kPortuguese = {
    {{
        "O jogo não encontrou o Direct3D 8 neste computador e não pode começar.\n\n"
        "Instale o driver mais recente da placa de vídeo e tente de novo.",
        "Não foi possível usar a tela cheia em %1.\n\n"
        "Deseja jogar numa janela agora? Para jogar em tela cheia, escolha outra resolução no duskgate.",
        "A placa de vídeo ou a resolução escolhida no duskgate (%1) não existe mais neste computador.\n\n"
        "O jogo vai começar numa janela. Escolha outra resolução no duskgate.",
        "Não foi possível abrir a janela do jogo.\n\n"
        "Instale o driver mais recente da placa de vídeo e tente de novo.",
        "Falta um arquivo do jogo, ou ele não pode ser lido:\n%1\n\n"
        "Extraia o ZIP inteiro numa pasta, com a pasta packs, e inicie o jogo de lá.",
        "Um arquivo do jogo está danificado ou incompleto:\n%1\n\n"
        "Reinstale os pacotes: extraia o ZIP inteiro de novo, substituindo a pasta packs.",
        "Algumas imagens do arquivo %1 estão danificadas. O jogo continua, com quadros cor-de-rosa no lugar "
        "delas.\n\nPara corrigir, reinstale os pacotes: extraia o ZIP inteiro de novo.",
        "Não foi possível salvar a captura de tela em:\n%1\n\n"
        "A pasta do jogo pode ser somente leitura: copie o jogo para uma pasta sua, como Documentos.",
    }},
    "O registro do jogo está em:\n%2",
    "A pasta do jogo é somente leitura; o registro do jogo está em:\n%2",
    "Não foi possível gravar o registro do jogo.",
};

// Adjacent literals join without a space or a comma between them, so the space belongs inside the
// quotes. A comma put in the middle of a text would split it in two and shift the texts after it.
constexpr MessageTable kGerman = {
    {{
        "Das Spiel findet auf diesem Computer kein Direct3D 8 und kann nicht starten.\n\n"
        "Installieren Sie den neuesten Grafiktreiber und versuchen Sie es erneut.",
        "Der Vollbildmodus %1 konnte nicht eingestellt werden.\n\n"
        "Jetzt im Fenster spielen? Für den Vollbildmodus wählen Sie in duskgate eine andere Auflösung.",
        "Die in duskgate gewählte Grafikkarte oder Auflösung (%1) gibt es auf diesem Computer nicht mehr.\n\n"
        "Das Spiel startet im Fenster. Wählen Sie in duskgate eine andere Auflösung.",
        "Das Spielfenster konnte nicht geöffnet werden.\n\n"
        "Installieren Sie den neuesten Grafiktreiber und versuchen Sie es erneut.",
        "Eine Datei des Spiels fehlt oder kann nicht gelesen werden:\n%1\n\n"
        "Entpacken Sie das ganze ZIP mit dem Ordner packs in einen Ordner und starten Sie das Spiel von "
        "dort.",
        "Eine Datei des Spiels ist beschädigt oder unvollständig:\n%1\n\n"
        "Installieren Sie die Pakete neu: Entpacken Sie das ganze ZIP noch einmal und ersetzen Sie den "
        "Ordner "
        "packs.",
        "Einige Bilder der Datei %1 sind beschädigt. Das Spiel läuft weiter und zeigt rosa Flächen an ihrer "
        "Stelle.\n\nZur Behebung installieren Sie die Pakete neu: Entpacken Sie das ganze ZIP noch einmal.",
        "Das Bildschirmfoto konnte nicht gespeichert werden:\n%1\n\n"
        "Der Ordner des Spiels ist vielleicht schreibgeschützt: Kopieren Sie das Spiel in einen eigenen "
        "Ordner, "
        "etwa Dokumente.",
    }},
    "Das Protokoll des Spiels steht in:\n%2",
    "Der Ordner des Spiels ist schreibgeschützt; das Protokoll des Spiels steht in:\n%2",
    "Das Protokoll des Spiels konnte nicht geschrieben werden.",
};

constexpr MessageTable kFrench = {
    {{
        "Le jeu ne trouve pas Direct3D 8 sur cet ordinateur et ne peut pas démarrer.\n\n"
        "Installez le dernier pilote de la carte graphique et réessayez.",
        "Impossible de passer en plein écran en %1.\n\n"
        "Jouer dans une fenêtre maintenant ? Pour le plein écran, choisissez une autre résolution dans "
        "duskgate.",
        "La carte vidéo ou la résolution choisie dans duskgate (%1) n'existe plus sur cet ordinateur.\n\n"
        "Le jeu démarre dans une fenêtre. Choisissez une autre résolution dans duskgate.",
        "Impossible d'ouvrir la fenêtre du jeu.\n\n"
        "Installez le dernier pilote de la carte graphique et réessayez.",
        "Un fichier du jeu manque ou ne peut pas être lu :\n%1\n\n"
        "Extrayez tout le ZIP dans un dossier, avec le dossier packs, et lancez le jeu depuis ce dossier.",
        "Un fichier du jeu est endommagé ou incomplet :\n%1\n\n"
        "Réinstallez les paquets : extrayez de nouveau tout le ZIP en remplaçant le dossier packs.",
        "Certaines images du fichier %1 sont endommagées. Le jeu continue et affiche des carrés roses à leur "
        "place.\n\nPour corriger, réinstallez les paquets : extrayez de nouveau tout le ZIP.",
        "Impossible d'enregistrer la capture d'écran :\n%1\n\n"
        "Le dossier du jeu est peut-être en lecture seule : copiez le jeu dans un dossier à vous, comme "
        "Documents.",
    }},
    "Le journal du jeu se trouve ici :\n%2",
    "Le dossier du jeu est en lecture seule ; le journal du jeu se trouve ici :\n%2",
    "Le journal du jeu n'a pas pu être écrit.",
};

constexpr MessageTable kItalian = {
    {{
        "Il gioco non trova Direct3D 8 su questo computer e non può partire.\n\n"
        "Installa il driver più recente della scheda video e riprova.",
        "Impossibile usare lo schermo intero a %1.\n\n"
        "Vuoi giocare in una finestra adesso? Per lo schermo intero scegli un'altra risoluzione in duskgate.",
        "La scheda video o la risoluzione scelta in duskgate (%1) non esiste più su questo computer.\n\n"
        "Il gioco parte in una finestra. Scegli un'altra risoluzione in duskgate.",
        "Impossibile aprire la finestra del gioco.\n\n"
        "Installa il driver più recente della scheda video e riprova.",
        "Manca un file del gioco, oppure non si può leggere:\n%1\n\n"
        "Estrai tutto lo ZIP in una cartella, con la cartella packs, e avvia il gioco da lì.",
        "Un file del gioco è danneggiato o incompleto:\n%1\n\n"
        "Reinstalla i pacchetti: estrai di nuovo tutto lo ZIP sostituendo la cartella packs.",
        "Alcune immagini del file %1 sono danneggiate. Il gioco continua e mostra riquadri rosa al loro "
        "posto.\n\nPer correggere, reinstalla i pacchetti: estrai di nuovo tutto lo ZIP.",
        "Impossibile salvare l'istantanea dello schermo:\n%1\n\n"
        "La cartella del gioco forse è di sola lettura: copia il gioco in una tua cartella, come Documenti.",
    }},
    "Il registro del gioco si trova in:\n%2",
    "La cartella del gioco è di sola lettura; il registro del gioco si trova in:\n%2",
    "Impossibile scrivere il registro del gioco.",
};

constexpr MessageTable kSpanish = {
    {{
        "El juego no encuentra Direct3D 8 en este equipo y no puede empezar.\n\n"
        "Instala el controlador más reciente de la tarjeta gráfica y vuelve a intentarlo.",
        "No se pudo usar la pantalla completa en %1.\n\n"
        "¿Quieres jugar en una ventana ahora? Para la pantalla completa, elige otra resolución en duskgate.",
        "La tarjeta gráfica o la resolución elegida en duskgate (%1) ya no existe en este equipo.\n\n"
        "El juego empieza en una ventana. Elige otra resolución en duskgate.",
        "No se pudo abrir la ventana del juego.\n\n"
        "Instala el controlador más reciente de la tarjeta gráfica y vuelve a intentarlo.",
        "Falta un archivo del juego, o no se puede leer:\n%1\n\n"
        "Extrae todo el ZIP en una carpeta, con la carpeta packs, e inicia el juego desde allí.",
        "Un archivo del juego está dañado o incompleto:\n%1\n\n"
        "Reinstala los paquetes: vuelve a extraer todo el ZIP reemplazando la carpeta packs.",
        "Algunas imágenes del archivo %1 están dañadas. El juego sigue y muestra cuadros rosas en su "
        "lugar.\n\n"
        "Para corregirlo, reinstala los paquetes: vuelve a extraer todo el ZIP.",
        "No se pudo guardar la captura de pantalla:\n%1\n\n"
        "La carpeta del juego puede ser de solo lectura: copia el juego a una carpeta tuya, como Documentos.",
    }},
    "El registro del juego está en:\n%2",
    "La carpeta del juego es de solo lectura; el registro del juego está en:\n%2",
    "No se pudo escribir el registro del juego.",
};

// Ties a system identifier to a language and its texts. PlayerLanguageFor searches by languageId
// and TableOf by language, so a row serves both directions.
struct LanguageTable {
  std::uint16_t languageId;  // the system's language identifier of the set
  PlayerLanguage language;
  // Points to a table with static storage, so it stays valid for the whole run.
  const MessageTable* table;
};

// The launcher's caption columns: German 1031, French 1036, Italian 1040, Spanish 3082.
constexpr LanguageTable kLanguages[] = {
    {1031, PlayerLanguage::kGerman, &kGerman},
    {1036, PlayerLanguage::kFrench, &kFrench},
    {1040, PlayerLanguage::kItalian, &kItalian},
    {3082, PlayerLanguage::kSpanish, &kSpanish},
};

// Portuguese has no row in kLanguages and is reached by falling out of the loop, as is a language
// value without a row. The reference is to a constant table, so callers may keep it.
const MessageTable& TableOf(PlayerLanguage language) {
  for (const LanguageTable& entry : kLanguages) {
    if (entry.language == language) return *entry.table;
  }
  return kPortuguese;
}

// text with every "%<marker>" replaced by value in one pass, so a marker inside
// an inserted path is never read again.
std::string Substitute(const std::string& text, char marker, const std::string& value) {
  // The result is built apart from text, so what has been inserted is not scanned. With marker
  // '1', "a%1b" and the value "%1" give "a%1b", and the scan goes on at "b".
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length test comes before the look at the next character, so a "%" at the very end is
    // copied as it is. A "%" followed by another character is copied too, which leaves "%2" alone
    // while "%1" is being replaced.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == marker) {
      out += value;
      // Steps over the marker character; the loop's own increment has accounted for just one of
      // the two.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Searches the table twice, first for the full identifier and then for its primary language alone.
// 1031 matches the German row at once. 2055 has no row; its low ten bits give 7, which has no row
// either, so the answer is Portuguese. A regional variant therefore does not borrow the texts of
// its sister language.
PlayerLanguage PlayerLanguageFor(std::uint16_t systemLanguage) {
  // The low ten bits of a Windows language identifier are the primary language and the upper six
  // the sublanguage. The mask clears the sublanguage: 1034 is 0x40A and becomes 0x0A.
  const std::uint16_t primaryNeutral = systemLanguage & 0x3FF;  // SUBLANG_NEUTRAL is 0
  // The full identifier must come first, so that an exact row wins over a neutral one should the
  // table have both.
  for (const std::uint16_t wanted : {systemLanguage, primaryNeutral}) {
    for (const LanguageTable& entry : kLanguages) {
      if (entry.languageId == wanted) return entry.language;
    }
  }
  return PlayerLanguage::kPortuguese;
}

// Joins two separately filled parts with an empty line between them: what happened, then where the
// log is. The log part comes last, so with a path the box ends in that path. An empty subject is
// accepted and leaves nothing where "%1" stood.
std::string PlayerMessageText(PlayerLanguage language, PlayerProblem problem, const std::string& subject,
                              const LogPlace& log) {
  const MessageTable& table = TableOf(language);
  // Keeps the index inside the table for a value that is no real problem. kCount is 8 and becomes
  // 7, the screenshot text; a negative value turns into a huge unsigned one and ends at 7 as well.
  const std::size_t index = std::min(static_cast<std::size_t>(problem), kProblemCount - 1);
  // The empty path is tested first because besideGame is true by default and says nothing when no
  // log was written.
  const char* logLine = log.path.empty() ? table.noLog
                        : log.besideGame ? table.logBesideGame
                                         : table.logPerUser;
  // The two markers are replaced in separate strings before they are joined. Replacing "%2" in the
  // joined text would also change a subject such as "C:\Duskrun %2\art.pak".
  return Substitute(table.problems[index], '1', subject) + "\n\n" + Substitute(logLine, '2', log.path);
}

// Singles out one code; any other value counts as damaged, including a read error after the pack
// was opened. Call it after a refusal, since a success code would come out as damaged too.
PlayerProblem PackProblem(std::int32_t mountError) {
  return mountError == filelayer::kMountCannotOpen ? PlayerProblem::kPackMissing
                                                   : PlayerProblem::kPackDamaged;
}

// Adds no separator of its own: "C:\Game" and "packs/a.pak" would give "C:\Gamepacks\a.pak". An
// empty folder leaves the name alone, which suits a name that is already a full path.
std::string WindowsPath(const std::string& folder, const std::string& name) {
  std::string path = folder + name;
  // Runs over the joined path, so slashes in folder are turned as well as those in name.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string VideoModeText(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
  // Three 32-bit numbers have at most 10 digits apiece and the fixed characters add 6, so the
  // longest text is 36 characters and its terminator.
  char text[64];
  std::snprintf(text, sizeof text, "%ux%u, %ubit", width, height, depth);
  return text;
}

}  // namespace samplegame
