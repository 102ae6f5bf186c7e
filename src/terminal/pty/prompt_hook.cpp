/*
 * Picks a shell kind from the launch command text and adds a hook to the pty command that makes
 * the shell report its folder. PowerShell gets an extra -Command script, cmd gets a PROMPT
 * variable, and bash and zsh get start-up files written into a private directory, which the shell
 * is pointed at with --rcfile or ZDOTDIR. The bash and zsh scripts source the user's own files
 * first, then percent-encode every byte of $PWD other than letters, digits and / . _ ~ - before
 * writing OSC 7. When the directory or a file cannot be prepared, the command is left without a
 * hook instead of failing the launch.
 */
#include "terminal/pty/prompt_hook.h"

#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/path_text.h"
#include "platform/system.h"
#include "platform/wsl.h"

namespace orvane {

namespace {

// Bytes outside A to Z pass through unchanged, UTF-8 bytes included, so "C:\Tools\PWSH.EXE"
// becomes "c:\tools\pwsh.exe".
std::string ascii_lower(std::string_view s) {
    // Unicode lower-casing maps no other character onto the ASCII letters of
    // the words looked for ("pwsh", "powershell", "cmd"), so ASCII suffices.
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Splits on either slash so Windows and POSIX paths both work: "/usr/bin/zsh" gives "zsh", and
// "bash" with no separator gives "bash".
std::string file_name(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Writes `text` to `path` unless it already holds it. The new file replaces
// the old one whole, so a shell starting in another tab never reads half a file.
bool ensure_file(const std::filesystem::path& path, const std::string& text) {
    // An unchanged file is not rewritten on every tab start; when the read yields no bytes or
    // different bytes, the file is rewritten.
    if (auto have = platform::read_regular_file(path, {text.size()}); have.bytes && *have.bytes == text) return true;
    // replace_small_file signals success with a false result, hence the negation.
    return !platform::replace_small_file(path, text);
}

bool make_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    // owner_all replaces the whole mode, so group and others lose all access to the hook files.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace

// For example, "C:\Program Files\PowerShell\7\pwsh.exe" gives PowerShell, "/usr/bin/zsh" gives
// Zsh, "C:\Windows\System32\cmd.exe" gives Cmd and "/bin/fish" gives Other.
ShellKind shell_kind(std::string_view shell) {
    const std::string lower = ascii_lower(shell);
    // These are substring tests on the whole text, so "/opt/pwsh-tools/bash" counts as PowerShell.
    if (lower.find("pwsh") != std::string::npos || lower.find("powershell") != std::string::npos)
        return ShellKind::PowerShell;
    // bash and zsh are told by their file name before the "cmd" test: zsh
    // takes PROMPT as its own prompt, so a folder named like cmd must not
    // hand it cmd's.
    const std::string name = file_name(lower);
    if (name == "bash" || name == "bash.exe") return ShellKind::Bash;
    if (name == "zsh" || name == "zsh.exe") return ShellKind::Zsh;
    if (lower.find("cmd") != std::string::npos) return ShellKind::Cmd;
    return ShellKind::Other;
}

std::string_view powershell_prompt_script() {
    return "$global:__ov_prompt = $function:prompt; function global:prompt { $p = "
           "$executionContext.SessionState.Path.CurrentLocation.ProviderPath; "
           "[Console]::Write(\"$([char]27)]9;9;`\"$p`\"$([char]7)\"); & $global:__ov_prompt }";
}

// In cmd's PROMPT syntax, $e is ESC, $P the current drive and path, and $G is ">".
std::string_view cmd_prompt_value() { return "$e]9;9;$P$e\\$P$G"; }

// The hook saves $? first and returns it, so a prompt that shows the last exit status still sees
// the user's value. LC_ALL=C makes the loop walk bytes, so a UTF-8 "é" becomes %C3%A9.
// PROMPT_COMMAND is appended to as an array when the user made it one, and otherwise joined with a
// newline, so the user's commands run first.
std::string bash_hook_rcfile() {
    return R"SH(# Start-up file of bash in an orvane tab: the user's own ~/.bashrc runs as
# usual, then a hook reports the current folder (OSC 7) before each prompt.
if [ -f ~/.bashrc ]; then . ~/.bashrc; fi
__orvane_osc7() {
  local __orvane_status=$? LC_ALL=C __orvane_s=$PWD __orvane_out= __orvane_c __orvane_i
  for (( __orvane_i = 0; __orvane_i < ${#__orvane_s}; __orvane_i++ )); do
    __orvane_c=${__orvane_s:__orvane_i:1}
    case $__orvane_c in
      [A-Za-z0-9/._~-]) __orvane_out+=$__orvane_c ;;
      *) printf -v __orvane_c '%%%02X' "'$__orvane_c"; __orvane_out+=$__orvane_c ;;
    esac
  done
  printf '\033]7;file://%s%s\007' "${HOSTNAME-}" "$__orvane_out"
  return $__orvane_status
}
if [[ "$(declare -p PROMPT_COMMAND 2>/dev/null)" == "declare -a"* ]]; then
  PROMPT_COMMAND+=(__orvane_osc7)
else
  PROMPT_COMMAND="${PROMPT_COMMAND:+$PROMPT_COMMAND$'\n'}__orvane_osc7"
fi
)SH";
}

// ZDOTDIR arrives pointing at the hook directory. The script restores the user's value to source
// their .zshenv. For an interactive shell it then remembers that value, and whether it was set,
// before pointing ZDOTDIR back here, so zsh reads the hook's .zshrc next. A non-interactive shell
// keeps the user's ZDOTDIR.
std::string zsh_hook_zshenv() {
    return R"SH(# Start-up file of zsh in an orvane tab: runs the user's own .zshenv, then,
# for an interactive shell, points zsh at orvane's .zshrc beside this file.
__orvane_zdotdir=$ZDOTDIR
if [[ -n ${ORVANE_USER_ZDOTDIR+x} ]]; then ZDOTDIR=$ORVANE_USER_ZDOTDIR; else unset ZDOTDIR; fi
unset ORVANE_USER_ZDOTDIR
[[ -f ${ZDOTDIR:-$HOME}/.zshenv ]] && source ${ZDOTDIR:-$HOME}/.zshenv
if [[ -o interactive ]]; then
  __orvane_user_zdotdir=${ZDOTDIR-}
  __orvane_had_zdotdir=${ZDOTDIR+x}
  ZDOTDIR=$__orvane_zdotdir
fi
)SH";
}

// emulate -L keeps the user's options out of the loop, and with multibyte off, zsh's 1-based
// subscripts index bytes, giving the same encoding as the bash hook.
std::string zsh_hook_zshrc() {
    return R"SH(# Runs the user's own .zshrc, then reports the current folder (OSC 7) before
# each prompt.
if [[ -n $__orvane_had_zdotdir ]]; then ZDOTDIR=$__orvane_user_zdotdir; else unset ZDOTDIR; fi
unset __orvane_zdotdir __orvane_user_zdotdir __orvane_had_zdotdir
[[ -f ${ZDOTDIR:-$HOME}/.zshrc ]] && source ${ZDOTDIR:-$HOME}/.zshrc
__orvane_osc7() {
  emulate -L zsh
  unsetopt multibyte
  local s=$PWD out= c i
  for (( i = 1; i <= ${#s}; i++ )); do
    c=${s[i]}
    case $c in
      ([A-Za-z0-9/._~-]) out+=$c ;;
      (*) printf -v c '%%%02X' "'$c"; out+=$c ;;
    esac
  done
  printf '\033]7;file://%s%s\007' "$HOST" "$out"
}
autoload -Uz add-zsh-hook
add-zsh-hook precmd __orvane_osc7
)SH";
}

void add_prompt_hook(platform::PtyCommand& cmd, std::string_view shell,
                     const std::optional<std::filesystem::path>& hook_dir) {
    switch (shell_kind(shell)) {
        case ShellKind::PowerShell:
            cmd.arg("-NoLogo");
            // Without -NoExit PowerShell would quit once the -Command script finished instead of
            // staying interactive.
            cmd.arg("-NoExit");
            cmd.arg("-Command");
            cmd.arg(std::string(powershell_prompt_script()));
            return;
        case ShellKind::Cmd:
            cmd.env_set("PROMPT", std::string(cmd_prompt_value()));
            return;
        case ShellKind::Bash: {
            // WSL's bash would be handed a Windows path it cannot open, and
            // would then skip the user's own ~/.bashrc as well.
            if (platform::is_wsl_launcher(std::string(shell))) return;
            if (!hook_dir || !make_private_dir(*hook_dir)) return;
            auto rc = *hook_dir / "bashrc";
            if (!ensure_file(rc, bash_hook_rcfile())) return;
            cmd.arg("--rcfile");
            cmd.arg(platform::path_to_utf8(rc));
            return;
        }
        case ShellKind::Zsh: {
            if (!hook_dir) return;
            auto dir = *hook_dir / "zsh";
            if (!make_private_dir(dir) || !ensure_file(dir / ".zshenv", zsh_hook_zshenv()) ||
                !ensure_file(dir / ".zshrc", zsh_hook_zshrc()))
                return;
            // The user's ZDOTDIR travels under another name because the next line replaces
            // ZDOTDIR. The .zshenv hook reads it back, and its absence means the user had none.
            if (auto user = platform::get_env("ZDOTDIR")) cmd.env_set("ORVANE_USER_ZDOTDIR", *user);
            cmd.env_set("ZDOTDIR", platform::path_to_utf8(dir));
            return;
        }
        case ShellKind::Other:
            return;
    }
}

}  // namespace orvane
